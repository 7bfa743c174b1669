/*
 * Runs a rising letters scene and checks how a word is spelled by pressing its letters in order.
 * The spawner gets a word from the generator and keeps its letters in one list and random fillers
 * in another, with one letter of the word glowing at a time. A press goes from a screen point
 * through the camera to a letter's collider. The letter scores it at once, while the spawner picks
 * the taken letter up by itself, adds it to the word on show and brings on the next letter or
 * group. Score, speed factor, pause and countdown are static in GameManager, so tests set them
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/rising_letters/letter_node.h"
#include "game/games/rising_letters/letter_spawner.h"
#include "game/services/object_pooler.h"
#include "game/services/timer.h"
#include "game/words/text_manager.h"
#include "game/words/word_generator.h"
#include "tests/game/core/game_fixture.h"

namespace {

// The two colours differ so that comparing a letter's colour tells whether it is shown plain or
// glowing.
const Color kStart{0.2f, 0.3f, 0.4f, 1};
const Color kGlow{1, 0.8f, 0.1f, 1};

}  // namespace

/// A rising letters scene: a camera looking along +z from (0, 3, -20), the pool of letters,
/// the spawner 4 units below the origin and a generator with one word per length, or the
/// words given.
class RisingLettersTest : public GameTest {
  protected:
    // The default words have 2 to 8 letters in rising order, so a wanted length fits exactly one
    // of them and the tests can name the word they expect.
    explicit RisingLettersTest(std::vector<std::string> words = {"go", "cat", "rain", "cloud",
                                                                 "breeze", "thunder", "rainbows"}) {
        // The lists have to be filled before the scene is loaded, because Build passes their
        // pointers on to the generator.
        for (const std::string& w : words) {
            auto list = std::make_unique<TextManager>();
            list->fileAsset = TextAsset::FromText("words", w);
            lists.push_back(std::move(list));
        }
        input = engine.AddModule<InputModule>();
        engine.AddModule<PhysicsModule>();
        LoadFirst("Letters", [this] { Build(); });
        // Build holds these in local variables, so they are looked up again by object name; the
        // names here and in Build have to match.
        gm = GameObject::Find("Game")->GetComponent<GameManager>();
        spawner = GameObject::Find("Spawner")->GetComponent<LetterSpawner>();
        lastWord = GameObject::Find("Last Word")->GetComponent<Text>();
    }

    void Build() {
        GameObject* camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->transform()->SetPosition({0, 3, -20});
        camera->AddComponent<Camera>();
        auto* rules = GameObject::Create("Game")->AddComponent<GameManager>();
        auto* generator = GameObject::Create("Words")->AddComponent<RealWordGenerator>();
        for (auto& l : lists)
            generator->wordsList.emplace_back(l.get());
        generator->gm = rules;

        GameObject* letter = GameObject::CreateTemplate("Letter");
        auto* mesh = letter->AddComponent<TextMesh>();
        mesh->color = kStart;
        // Presses are matched to letters by this box, so its width of one unit sets how far apart
        // letters must lie to be pressed singly.
        letter->AddComponent<BoxCollider>()->size = {1, 1, 0.5f};
        auto* node = letter->AddComponent<LetterNode>();
        node->glowClr = kGlow;
        node->tm = mesh;
        auto* pooler = GameObject::Create("Pool")->AddComponent<ObjectPooler>();
        // Eight letters are fewer than the largest group here needs, 5 + 14 = 19 for CLOUD at the
        // speed cap, so the pool has to supply more when asked.
        pooler->allPools.push_back({"letter", letter, 8});

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* text = GameObject::Create("Last Word");
        text->transform()->SetParent(canvas->transform(), false);
        text->AddComponent<RectTransform>();
        auto* shown = text->AddComponent<Text>();

        GameObject* at = GameObject::Create("Spawner");
        // The tests expect fillers to start between this height and 0, and a letter that passes
        // the top to come back at the same -4.
        at->transform()->SetPosition({0, -4, 0});
        auto* timer = at->AddComponent<Timer>();
        auto* s = at->AddComponent<LetterSpawner>();
        s->pooler = pooler;
        s->timer = timer;
        s->generator = generator;
        s->gm = rules;
        s->lastWord = shown;
    }

    // Joins the letters of the word alone; the fillers are in allLetters and do not show up here.
    std::string Word() const {
        std::string w;
        for (const Ref<LetterNode>& n : spawner->letters)
            w += n->GetText();
        return w;
    }
    /// Sets a letter apart from the others, where a press can find it alone.
    static void Place(LetterNode* n, float x, float y) {
        // The depth is kept because a glowing letter stands at a depth of its own, which the move
        // must not undo.
        n->transform()->SetPosition({x, y, n->transform()->position().z});
    }
    /// Presses the screen over a letter, as a finger would, and lets it go.
    void PressOn(LetterNode* n) {
        // The point is where the letter is now. It may rise a little before the press is handled,
        // 1 / 60 of a unit per frame at speed 1, which a box of one unit absorbs.
        const Vector3 p = Camera::main()->WorldToScreenPoint(n->transform()->position());
        input->QueueTap({p.x, p.y});
        Frames(2);
    }
    /// Moves the letters apart and presses the glowing head, then lets the spawner see it.
    void TakeNext() {
        LetterNode* head = spawner->NextLetter();
        // A failed ASSERT leaves this function but not the test that called it, which goes on to
        // its next line.
        ASSERT_TRUE(head);
        float x = -3;
        // The fillers go in a row near the bottom, 0.1 apart. They may overlap one another, as
        // long as they stay clear of the head at (2, 3).
        for (const Ref<LetterNode>& n : spawner->allLetters)
            Place(n.get(), x += 0.1f, -3.5f);
        Place(head, 2, 3);
        PressOn(head);
    }

    // Owns the word lists that the generator refers to, so they must stay alive while the scene
    // uses them.
    std::vector<std::unique_ptr<TextManager>> lists;
    InputModule* input = nullptr;
    GameManager* gm = nullptr;
    LetterSpawner* spawner = nullptr;
    Text* lastWord = nullptr;
};

TEST_F(RisingLettersTest, AGroupIsTheWordInOrderWithTheFirstGlowingAndItsFillers) {
    struct Case {
        int length;
        float speedFactor;
        const char* word;
        size_t fillers;
    };
    // Two more fillers than letters, twice as many at the speed cap.
    const Case cases[] = {{2, 1, "GO", 4}, {5, 3, "CLOUD", 14}, {3, 2.9f, "CAT", 5}};
    // Traced: GO takes 2 + 2 = 4 fillers, CAT at 2.9 is still below the cap and takes 3 + 2 = 5,
    // and CLOUD at 3 takes (5 + 2) x 2 = 14.
    for (const Case& c : cases) {
        // This call deals with the fillers; the letters of the word are switched off and dropped
        // by hand after it, so that Word() reads the new word alone.
        spawner->ClearLetterList();
        for (const Ref<LetterNode>& n : spawner->letters)
            n->gameObject()->SetActive(false);
        spawner->letters.clear();
        // Set to true so that finding it false afterwards proves that SpawnNodeGroup cleared it.
        spawner->wordStarted = true;
        gm->currentWordLength = c.length;
        GameManager::speedFactor = c.speedFactor;
        spawner->SpawnNodeGroup();
        EXPECT_EQ(Word(), c.word);
        EXPECT_EQ(spawner->allLetters.size(), c.fillers) << c.word;
        EXPECT_FALSE(spawner->wordStarted);
        for (size_t i = 0; i < spawner->letters.size(); ++i)
            EXPECT_EQ(spawner->letters[i]->isGlowing, i == 0) << c.word << " letter " << i;
        for (const Ref<LetterNode>& f : spawner->allLetters) {
            const std::string t = f->GetText();
            // An empty text has to end the test here, before t[0] is read as a letter.
            ASSERT_EQ(t.size(), 1u);
            EXPECT_TRUE(t[0] >= 'A' && t[0] <= 'Z') << t;
            EXPECT_FALSE(f->isGlowing);
            // No frame runs in this test, so the fillers are still exactly where the spawner put
            // them.
            const Vector3 p = f->transform()->position();
            EXPECT_TRUE(p.x >= -4 && p.x <= 4 && p.y >= -4 && p.y <= 0 && p.z == 0)
                << p.x << ", " << p.y << ", " << p.z;
        }
    }
}

TEST_F(RisingLettersTest, OnlyTheGlowingLetterTakesAPressAndTheWordBuildsUp) {
    Frames(1);
    ASSERT_EQ(Word(), "GO");
    LetterNode* g = spawner->letters[0].get();
    LetterNode* o = spawner->letters[1].get();
    LetterNode* filler = spawner->allLetters[0].get();
    float x = -3;
    for (const Ref<LetterNode>& n : spawner->allLetters)
        Place(n.get(), x += 0.1f, -3.5f);
    // These moves come after the loop, which also moved this filler. The three letters end up
    // three units apart, so a press meets one box at a time.
    Place(filler, -3, 4);
    Place(o, 0, 4);
    Place(g, 3, 4);
    PressOn(filler);
    PressOn(o);
    EXPECT_EQ(GameManager::currentScore, 0) << "a filler or a later letter does nothing";
    EXPECT_TRUE(filler->gameObject()->activeSelf() && o->gameObject()->activeSelf());
    // The collider of a later letter stays off until its turn comes, so a press out of order finds
    // nothing to hit.
    EXPECT_FALSE(o->box->enabled());

    PressOn(g);
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_FALSE(g->gameObject()->activeSelf());
    EXPECT_EQ(lastWord->text, "G");
    // Taking a letter passes both the glow and the enabled collider on to the next one.
    EXPECT_TRUE(o->isGlowing && o->box->enabled());

    // The last letter: the word stays on show while the next group rises, one letter longer.
    TakeNext();
    EXPECT_EQ(lastWord->text, "GO");
    EXPECT_EQ(Word(), "CAT");
    EXPECT_EQ(spawner->allLetters.size(), 5u) << "the old fillers went back to the pool";
    EXPECT_EQ(gm->currentWordLength, 3);
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1.05f);
    TakeNext();
    // The first letter of the new word replaces the finished GO, rather than being added to it.
    EXPECT_EQ(lastWord->text, "C");
    TakeNext();
    EXPECT_EQ(lastWord->text, "CA");
    TakeNext();
    EXPECT_EQ(lastWord->text, "CAT");
    EXPECT_EQ(Word(), "RAIN");
    // One point a letter: 2 for GO and 3 for CAT, with nothing extra for finishing a word.
    EXPECT_EQ(GameManager::currentScore, 5);
}

TEST_F(RisingLettersTest, APausedGameStandsStillButItsGlowingLetterCanStillBeTaken) {
    Frames(1);
    LetterNode* g = spawner->letters[0].get();
    Place(g, 3, 4);
    float x = -3;
    for (const Ref<LetterNode>& n : spawner->allLetters)
        Place(n.get(), x += 0.1f, -3.5f);
    // Kept out of the way of the press, at a known height that is compared later to show it did
    // not rise.
    Place(spawner->letters[1].get(), -3, 6);
    GameManager::isPaused = true;
    PressOn(g);
    Frames(3);
    // The letter counts the press itself even in a pause; the text is left to the spawner, which
    // catches up in the first frame after it.
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_EQ(lastWord->text, "") << "the spawner waits";
    EXPECT_FLOAT_EQ(spawner->letters[1]->transform()->position().y, 6) << "nothing moves";
    GameManager::isPaused = false;
    Frames(1);
    EXPECT_EQ(lastWord->text, "G");
}

TEST_F(RisingLettersTest, LettersRiseAtTheirSpeedsAndWrapFromTheTopToTheBottom) {
    Frames(1);
    LetterNode* glow = spawner->letters[0].get();
    LetterNode* filler = spawner->allLetters[0].get();
    for (int i = 0; i < 50; ++i) {
        // Switching a letter off and on gives it a speed anew, so fifty rounds sample the range of
        // 0 to 2 at speed factor 1.
        filler->gameObject()->SetActive(false);
        filler->gameObject()->SetActive(true);
        EXPECT_GE(filler->ScaledSpeed(), 0);
        EXPECT_LE(filler->ScaledSpeed(), 2);
    }
    EXPECT_FLOAT_EQ(glow->ScaledSpeed(), 1);
    GameManager::speedFactor = 2;
    EXPECT_FLOAT_EQ(glow->ScaledSpeed(), 2);

    // The glowing letter comes forward in its colour; a frame rises speed x frame time.
    Place(glow, 1, 2);
    const float y = glow->transform()->position().y;
    Frames(1);
    // At a speed of 2 and a frame of 1 / 60 s the rise is about 0.033.
    EXPECT_NEAR(glow->transform()->position().y, y + 2 * Time::deltaTime, 1e-5);
    EXPECT_EQ(glow->tm->color, kGlow);
    EXPECT_FLOAT_EQ(glow->transform()->position().z, LetterNode::glowZ);

    struct Case {
        float y, want;
    };
    // Reaching 10 is enough to wrap, and the overshoot is dropped: 12.5 lands on -4 just as 10
    // does. Both 9.99 and -4 itself, where a wrapped letter starts over, are left alone.
    const Case cases[] = {{10, -4}, {12.5f, -4}, {9.99f, 9.99f}, {-4, -4}};
    for (const Case& c : cases) {
        filler->transform()->SetPosition({1.5f, c.y, 0.25f});
        filler->CheckLimits();
        const Vector3 p = filler->transform()->position();
        EXPECT_FLOAT_EQ(p.y, c.want) << c.y;
        EXPECT_FLOAT_EQ(p.x, 1.5f);
        EXPECT_FLOAT_EQ(p.z, 0.25f);
    }

    // Back in the pool and out again: plain, dim and at the back.
    glow->gameObject()->SetActive(false);
    // Glow, collider and depth are already undone when the letter is switched off; its colour is
    // checked once it is back on.
    EXPECT_FALSE(glow->isGlowing || glow->box->enabled());
    EXPECT_FLOAT_EQ(glow->transform()->position().z, LetterNode::startZ);
    glow->gameObject()->SetActive(true);
    EXPECT_EQ(glow->tm->color, kStart);
}

TEST_F(RisingLettersTest, AFinishedWordSpeedsUpGivesTimeAndLengthensTheNextWithinTheCap) {
    struct Case {
        float speedFactor;
        int length;
        float wantFactor;
        float divisor;
        int wantLength;
    };
    // The factor is capped at 3: 2.9 x 1.05 = 3.045 is cut to 3. The length grows by one, 5 to 6,
    // but stays at 8, the longest word in the lists.
    const Case cases[] = {{1, 2, 1.05f, 1.4f, 3}, {3, 5, 3, 1.8f, 6}, {2.9f, 8, 3, 1.8f, 8}};
    Frames(300);  // the countdown's start cannot go below the clock's 0
    for (const Case& c : cases) {
        GameManager::speedFactor = c.speedFactor;
        GameManager::timeLimit = 11;
        // Of 11 s, 9 are used. The word then adds 11 over the divisor, so the first case ends with
        // 2 + 11 / 1.4, about 9.86 s.
        GameManager::timeStart = Time::time - 9;  // 2 s left
        gm->currentWordLength = c.length;
        spawner->IncreaseValues();
        EXPECT_FLOAT_EQ(GameManager::speedFactor, c.wantFactor);
        EXPECT_NEAR(GameManager::GetTimeLeft(), 2 + 11 / c.divisor, 1e-3) << c.speedFactor;
        EXPECT_EQ(gm->currentWordLength, c.wantLength);
    }
}

TEST_F(RisingLettersTest, TheSpawnTimerReleasesOneMoreLetterOnlyWhenCalled) {
    Frames(120);
    // Counted after the two seconds have run, so that a difference could come from the call below
    // alone.
    const size_t before = spawner->allLetters.size() + spawner->letters.size();
    GameManager::speedFactor = 2;
    spawner->CheckSpawnTime();
    // The length follows the speed factor at the time of the call, here the 2 set just before.
    EXPECT_FLOAT_EQ(spawner->timer->timerLength, 0.5f);
    EXPECT_EQ(spawner->allLetters.size() + spawner->letters.size(), before)
        << "the extra letter belongs to no list";
}

/// Word lists with nothing in them: blanks and line ends.
class RisingLettersBadWordsTest : public RisingLettersTest {
  protected:
    // These two lists take the place of the seven default ones, so no wanted length can find a
    // real word.
    RisingLettersBadWordsTest() : RisingLettersTest({" \r\n", "\r"}) {}
};

TEST_F(RisingLettersBadWordsTest, AWordWithNoLettersNeverCountsAsFinished) {
    // Ten frames let the spawner run several times over. If an empty word counted as finished, the
    // speed factor would have risen above 1 by then.
    Frames(10);
    ASSERT_EQ(spawner->letters.size(), 1u) << "one letter stands in";
    EXPECT_EQ(spawner->letters[0]->GetText().size(), 1u);
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1) << "no word was finished for free";
    EXPECT_GE(Log::WarningCount(), 1);
    EXPECT_EQ(Log::ErrorCount(), 0);
}
