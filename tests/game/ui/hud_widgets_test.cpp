/*
 * Sets the game's shared score, record, lives and count values, runs a frame and reads what the
 * HUD widgets show. Text widgets write into a label they are pointed at, while meters fill and
 * colour a list of images. Counters do both jobs of text and colour: they print current / total
 * and pick the colour from that share. HUD itself pushes its colours down to the score texts
 * beneath it.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/counter_ui.h"
#include "game/ui/hud.h"
#include "game/ui/meter_ui.h"
#include "game/ui/score_ui.h"
#include "tests/game/core/game_fixture.h"

namespace {

const Color kLow{1, 0, 0, 1};
const Color kHigh{0, 1, 0, 1};

}  // namespace

class HudTest : public GameTest {
  protected:
    /// An object with a text label and the widget `W` pointing at it.
    template <class W>
    W* Widget(const char* name = "Widget", GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name);
        if (parent) o->transform()->SetParent(parent->transform());
        // Each call overwrites text, so a test with several widgets must keep the pointer before
        // it makes the next one.
        text = o->AddComponent<Text>();
        return o->AddComponent<W>();
    }
    Text* text = nullptr;
};

TEST_F(HudTest, ScoreTextWithAndWithoutPrefix) {
    auto* s = Widget<ScoreUI>();
    s->txt = text;
    struct Case {
        bool showPrefix;
        int score;
        const char* shown;
    } const cases[] = {
        {false, 0, "0"}, {true, 0, "Score 0"}, {true, 42, "Score 42"}, {false, 1234, "1234"}};
    s->prefix = "Score";
    // The prefix and the number are joined by one space, and without the prefix that space goes
    // too.
    for (const Case& c : cases) {
        s->showPrefix = c.showPrefix;
        GameManager::currentScore = c.score;
        Frames(1);
        EXPECT_EQ(text->text, c.shown);
    }
}

TEST_F(HudTest, HighScoreShowsTheModesRecordUntilBeaten) {
    auto* h = Widget<HighScoreUI>();
    h->txt = text;
    h->prefix = "New best!";
    h->noHighScoreColor = kLow;
    h->highScoreColor = kHigh;
    // The two records differ, so the label shows which of them was read.
    GameData::highScore = 10;
    GameData::highScoreHard = 7;
    Frames(1);
    EXPECT_EQ(text->text, "High Score:  10") << "the default label and a space: two spaces";
    EXPECT_EQ(text->color, kLow);
    GameManager::isHardMode = true;
    Frames(1);
    EXPECT_EQ(text->text, "High Score:  7") << "the hard record in hard mode";

    // A game that beats the record: shown from its end until the rules are reset.
    GameManager gm;
    // In hard mode the record to beat is 7, so a score of 9 is a new best although the normal
    // record is 10.
    GameManager::currentScore = 9;
    gm.EndGame();
    Frames(1);
    EXPECT_EQ(text->text, "New best! 9");
    EXPECT_EQ(text->color, kHigh);
    GameManager::ResetGame();
    Frames(1);
    // The 9 shows two things: the hard record was raised by EndGame, and hard mode outlives
    // ResetGame, since the normal record would show 10.
    EXPECT_EQ(text->text, "High Score:  9");
    EXPECT_EQ(text->color, kLow);
}

TEST_F(HudTest, MeterColourChangesAtTheThreshold) {
    struct Fixed : MeterUI {
        float value = 0;
        // Replaces the source of the progress, so a frame shows exactly the value a row sets.
        void UpdateProgressValues() override { progress = value; }
    };
    auto* m = GameObject::Create("Meter")->AddComponent<Fixed>();
    auto* a = GameObject::Create("A")->AddComponent<Image>();
    auto* b = GameObject::Create("B")->AddComponent<Image>();
    m->imgs = {a, b};
    m->highColor = kHigh;
    m->lowColor = kLow;
    struct Case {
        float progress;
        Color shown;
    } const cases[] = {{0.4f, kLow}, {0.41f, kHigh}, {0, kLow}, {1, kHigh}};
    // A progress equal to the threshold of 0.4 still counts as low; the high colour starts just
    // above it, as the 0.41 row shows.
    for (const Case& c : cases) {
        m->value = c.progress;
        Frames(1);
        for (Image* img : {a, b}) {
            EXPECT_EQ(img->fillAmount, c.progress);
            EXPECT_EQ(img->color, c.shown) << c.progress;
        }
    }
    // Built without a game object, as only the defaults and the plain setters are checked. A reset
    // means a full meter, 1, not an empty one.
    MeterUI plain;
    EXPECT_EQ(plain.progress, 0);
    EXPECT_EQ(plain.lowThreshold, 0.4f);
    EXPECT_EQ(plain.highColor, Color::white());
    EXPECT_EQ(plain.lowColor, Color::red());
    plain.ResetProgress();
    EXPECT_EQ(plain.progress, 1);
    plain.SetProgress(0.3f);
    EXPECT_EQ(plain.progress, 0.3f);
}

TEST_F(HudTest, TimeMeterEmptiesWithTheCountdown) {
    auto* t = GameObject::Create("Timer")->AddComponent<TimerUI>();
    auto* img = GameObject::Create("Fill")->AddComponent<Image>();
    t->imgs = {img};
    Frames(1);
    GameManager::ResetTimer(-1);  // 11 s from now
    Frames(1);
    // One frame of 1/60 s out of 11 s has gone, which leaves about 0.9985.
    EXPECT_NEAR(img->fillAmount, 1 - (1 / 60.0f) / 11, 1e-4);
    EXPECT_EQ(img->color, Color::white());
    // These 400 frames and the one before make about 6.68 s, or 61 % of 11 s. About 0.39 is left,
    // just under the default threshold of 0.4.
    Frames(6 * 60 + 40);  // a little over 60 % gone
    EXPECT_LT(img->fillAmount, 0.4f);
    EXPECT_EQ(img->color, Color::red());
}

TEST_F(HudTest, CountersShowCountsAndColourByShare) {
    auto* lives = Widget<LivesUI>("Lives");
    // Kept now, because the next Widget call points text at the cards' label.
    Text* livesText = text;
    lives->textElement = livesText;
    auto* cards = Widget<CounterUI>("Cards");
    Text* cardsText = text;
    cards->textElement = cardsText;
    lives->highColor = cards->highColor = kHigh;
    lives->lowColor = cards->lowColor = kLow;

    struct Case {
        int current, total;
        const char* shown;
        Color colour;
    } const cases[] = {{1, 2, "1 / 2", kHigh}, {0, 2, "0 / 2", kLow}, {0, 0, "0 / 0", kHigh},
                       {3, 0, "3 / 0", kHigh}, {2, 5, "2 / 5", kLow}, {3, 5, "3 / 5", kHigh}};
    // The colour follows current / total against 0.4: 1 / 2 is high, and 2 / 5 is exactly 0.4 and
    // so low. A total of 0 shows the high colour, whatever the current count.
    for (const Case& c : cases) {
        // Both widgets get the same numbers through different fields, so one table serves for
        // lives and cards.
        GameManager::currentLives = GameManager::currentCount = c.current;
        GameManager::maxLives = GameManager::totalCount = c.total;
        Frames(1);
        EXPECT_EQ(livesText->text, c.shown);
        EXPECT_EQ(lives->displayText, c.shown);
        EXPECT_EQ(livesText->color, c.colour) << c.shown;
        EXPECT_EQ(cardsText->text, c.shown);
        EXPECT_EQ(cards->displayText, c.shown);
        EXPECT_EQ(cardsText->color, c.colour) << c.shown;
    }
    cards->ResetProgress();
    EXPECT_EQ(cards->progress, 1);
    lives->SetProgress(0.25f);
    EXPECT_EQ(lives->progress, 0.25f);
}

TEST_F(HudTest, HudRecoloursScoreTextsUnderIt) {
    GameObject* root = GameObject::Create("HUD");
    auto* hud = root->AddComponent<HUD>();
    EXPECT_EQ(hud->textColor, Color::white());
    EXPECT_EQ(hud->highScoreColor, Color::white());
    hud->textColor = kLow;
    hud->highScoreColor = kHigh;
    auto* score = Widget<ScoreUI>("Score", root);
    score->txt = text;
    Text* scoreText = text;
    auto* best = Widget<HighScoreUI>("Best", root);
    best->txt = text;
    Text* bestText = text;
    auto* hidden = Widget<ScoreUI>("Hidden", root);
    hidden->txt = text;
    Text* hiddenText = text;
    hidden->gameObject()->SetActive(false);
    auto* outside = Widget<ScoreUI>("Outside");
    outside->txt = text;
    Text* outsideText = text;
    // A label nobody has recoloured gives the colour that the hidden and the outside label must
    // keep.
    Color before = outsideText->color;

    // No frame runs before the checks, so the colours come from this call and not from the
    // widgets' own updates.
    hud->RefreshColors();
    EXPECT_EQ(scoreText->color, kLow);
    EXPECT_EQ(bestText->color, kLow);
    // The high score widget is given both colours as well as its label, because it picks between
    // them by itself on later frames.
    EXPECT_EQ(best->noHighScoreColor, kLow);
    EXPECT_EQ(best->highScoreColor, kHigh);
    EXPECT_EQ(hiddenText->color, before) << "inactive descendants are skipped";
    EXPECT_EQ(outsideText->color, before);
}
