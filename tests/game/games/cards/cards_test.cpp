/*
 * Runs the card grid through real engine frames: its layout, the timed dropping of caps, taps that
 * wear a cap off, the pair check, and cards leaving and returning. Load builds the scene and
 * fetches the manager, handler and camera, so it comes first in each test. The manager's
 * passiveCardList holds the indices of cards that can still be capped; capping takes an index out
 * and freeing a card puts it back. Counters such as passiveCards, currentScore and hitsNeeded are
 * static, so tests set the ones they depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/games/cards/card.h"
#include "game/games/cards/card_manager.h"
#include "game/games/cards/match_handler.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_manager.h"
#include "game/lyrics/lyric_node.h"
#include "game/services/object_pooler.h"
#include "game/words/text_asset.h"
#include "tests/game/core/game_fixture.h"

namespace {

// The alpha of 0.6 is deliberately not 1, so a test can tell that capping shows full alpha and not
// the authored one.
const Color kActive{1, 0.3f, 0.5f, 0.6f};
const Color kPassive{0.2f, 0.2f, 0.4f, 1};

GameObject* TemplateChild(GameObject* parent, const std::string& name) {
    GameObject* child = GameObject::CreateTemplate(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

// Searching backwards from position 0 can match only there, so rfind serves as a starts-with test
// and text further along a line is not counted.
int CountLines(const std::string& prefix) {
    int n = 0;
    for (const Log::Line& l : Log::Lines())
        n += l.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

std::vector<std::string> LinesStartingWith(const std::string& prefix) {
    std::vector<std::string> out;
    for (const Log::Line& l : Log::Lines())
        if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
    return out;
}

}  // namespace

/// A card grid as a scene authors it, without the game rules' component (so the countdown never
/// pauses the game): the pooler with a card template (renderer, animator, shadow as first
/// child, cap) and a lyric pop-up template, the manager 0.5 high, the handler with a lyric node
/// on a three-line sheet, and a camera.
class CardsTest : public GameTest {
  protected:
    /// Loads the grid, again if it is loaded already.
    void Load(int cards = 16) {
        // Stored in a member because the scene's build callback reads it when it runs: a later
        // LoadScene calls the same callback and must see the new count.
        cardsToMake = cards;
        if (!sheet) {
            // Owned by the fixture and made once, since the lyric node of each rebuilt scene is
            // given a raw pointer to it. Its presence also tells a first load from a repeated one.
            sheet = std::make_unique<LyricManager>();
            sheet->fileAsset =
                TextAsset::FromText("lyrics", "first line\ncaps on the cards\nlast line");
            LoadFirst("Grid", [this] { Build(cardsToMake); });
        } else {
            SceneManager::LoadScene("Grid");
            Frames(1);
        }
        // Looked up again after each load, because pointers from an earlier load refer to the
        // scene that was replaced.
        manager = GameObject::Find("Card Grid")->GetComponent<CardManager>();
        handler = GameObject::Find("Hub")->GetComponent<MatchHandler>();
        camera = GameObject::Find("Camera")->GetComponent<Camera>();
        Frames(2);  // the manager's first frame, then the cards'
    }

    void Build(int cards) {
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetEulerAngles({30, 0, 0});
        cam->AddComponent<Camera>();

        GameObject* card = GameObject::CreateTemplate("Card");
        GameObject* shadow = TemplateChild(card, "Shadow");
        shadow->transform()->localPosition = {0.25f, -0.2f, 0.5f};
        GameObject* cap = TemplateChild(card, "Cap");
        auto* look = card->AddComponent<MeshRenderer>();
        auto* anim = card->AddComponent<Animator>();
        auto* tile = card->AddComponent<Card>();
        tile->activeClr = kActive;
        tile->passiveClr = kPassive;
        tile->cap = cap;
        tile->rend = look;
        tile->anim = anim;
        tile->onCapOff.AddListener([this] { ++capsOff; });

        GameObject* popUp = GameObject::CreateTemplate("PopUp");
        auto* display = popUp->AddComponent<LyricDisplay>();
        display->front = TemplateChild(popUp, "Front")->AddComponent<TextMesh>();

        GameObject* grid = GameObject::Create("Card Grid");
        grid->transform()->localPosition = {0, 0.5f, 0};
        auto* pooler = grid->AddComponent<ObjectPooler>();
        // The card pool is sized 16, yet the layout test also asks for 20 cards and expects all 20
        // on the grid.
        pooler->allPools = {{"card", card, 16}, {"lyric", popUp, 4}};
        auto* cards_ = grid->AddComponent<CardManager>();
        cards_->numToSpawn = cards;
        cards_->cardTag = "card";
        cards_->pooler = pooler;
        cards_->cam = cam->GetComponent<Camera>();
        // Attached while the scene is being built, so the manager's first publication is recorded
        // too. The listener copies the static count at that moment, which gives a history and not
        // just the last value.
        cards_->onPassiveCardsChanged.AddListener(
            [this] { published.push_back(CardManager::passiveCards); });

        GameObject* hub = GameObject::Create("Hub");
        auto* h = hub->AddComponent<MatchHandler>();
        auto* node = hub->AddComponent<LyricNode>();
        node->lyrics = sheet.get();
        // Manager and handler refer to each other, so the links are made once both exist.
        h->manager = cards_;
        cards_->handler = h;
    }

    Card* CardAt(int i) const { return manager->CardAt(i); }
    std::vector<int> Capped() const {
        std::vector<int> out;
        // The result holds positions in cardList. They equal the matchIDs of a fresh grid, but
        // shift for later cards once a card is removed.
        for (int i = 0; i < int(manager->cardList.size()); ++i)
            if (CardAt(i)->IsCapped()) out.push_back(i);
        return out;
    }
    /// Active pop-ups and their texts.
    static std::vector<std::string> PopUps() {
        std::vector<std::string> out;
        for (TextMesh* t : TextMesh::all())
            if (t->gameObject()->name == "Front") out.push_back(t->text);
        return out;
    }
    // Waits on game time, not on a number of frames. With timeScale at 0 the clock stands still
    // and this would never return, so the pause test uses Frames instead. The small slack keeps
    // float rounding from adding a frame at the end.
    void Seconds(float s, double dt = 1.0 / 60.0) {
        const float until = Time::time + s;
        while (Time::time < until - 1e-4f)
            engine.RunFrame(dt);
    }

    std::unique_ptr<LyricManager> sheet;
    CardManager* manager = nullptr;
    MatchHandler* handler = nullptr;
    Camera* camera = nullptr;
    int cardsToMake = 16;
    int capsOff = 0;
    std::vector<int> published;
};

// Cards in rows of four, 2 apart in x and 4 in z, shadows on the floor, all uncapped, and the
// camera over them; an odd request is rounded up to an even number of cards.
TEST_F(CardsTest, GridLayoutAndCameraForEachCardCount) {
    struct Case {
        int requested;
        int made;
        Vector3 camera;
    };
    // 20 cards are five rows of four: the camera backs off for the rows, not the columns.
    const Case cases[] = {
        {16, 16, {3, 9, -11}}, {5, 6, {3, 9, -13}}, {1, 2, {1, 3, -4}}, {20, 20, {3, 12, -15}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        Load(c.requested);
        ASSERT_EQ(int(manager->cardList.size()), c.made);
        for (int i = 0; i < c.made; ++i) {
            Card* card = CardAt(i);
            EXPECT_EQ(card->matchID, i);
            EXPECT_EQ(card->handler.get(), handler);
            const Vector3 at = card->transform()->position();
            // Card 5, for example, is in column 1 of row 1 and stands at x 2, z 4.
            EXPECT_FLOAT_EQ(at.x, 2.0f * float(i % 4));
            EXPECT_FLOAT_EQ(at.y, 0.5f);
            EXPECT_FLOAT_EQ(at.z, 4.0f * float(i / 4));
            const Vector3 shadow = card->charShadow->position();
            // Following its parent alone, the shadow would be at 0.5 - 0.2 = 0.3. Only its height
            // is moved to 0; the x and z offsets stay as authored.
            EXPECT_FLOAT_EQ(shadow.y, 0) << "the shadow lies on the floor";
            EXPECT_FLOAT_EQ(shadow.x, at.x + 0.25f);
            EXPECT_FLOAT_EQ(shadow.z, at.z + 0.5f);
            EXPECT_FALSE(card->IsCapped());
            EXPECT_FALSE(card->cap->activeSelf());
        }
        std::vector<int> all(size_t(c.made));
        for (int i = 0; i < c.made; ++i)
            all[size_t(i)] = i;
        EXPECT_EQ(manager->passiveCardList, all);
        // The two counts can differ: a request for 5 leaves totalCards at 5 while passiveCards is
        // 6, the number really made.
        EXPECT_EQ(CardManager::totalCards, c.requested);
        EXPECT_EQ(CardManager::passiveCards, c.made);
        EXPECT_EQ(published, std::vector<int>{c.made}) << "published once before the first frame";
        const Vector3 cam = camera->transform()->position();
        EXPECT_FLOAT_EQ(cam.x, c.camera.x);
        EXPECT_FLOAT_EQ(cam.y, c.camera.y);
        EXPECT_FLOAT_EQ(cam.z, c.camera.z);
        // The list is a fixture member and outlasts the reload, so without this the next case
        // would see the old count as well.
        published.clear();
    }
}

// The interval's table with 32-bit floats: a step every 1.5 s, 0.0325 off down to 0.98 after 16
// steps, then 0.00325 a step, reaching the floor 0.1 at the 287th step, where it stops.
TEST_F(CardsTest, CapIntervalShrinksToItsFloorAtTheStepOfTheTable) {
    // Sixteen steps of 0.0325 take 1.5 down to 0.98. The remaining 0.88 divided by 0.00325 is
    // about 270.8, so 271 small steps follow and 16 + 271 = 287. At 1.5 s a step that is about 431
    // s, which the three waits of 443 s in all cover.
    Load();
    // Quarter-second frames keep the long run short.
    Seconds(1.6f, 0.25);
    EXPECT_FLOAT_EQ(manager->capSpawnTime, 1.4675f);
    Seconds(1.5f, 0.25);
    EXPECT_FLOAT_EQ(manager->capSpawnTime, 1.435f);
    Seconds(440, 0.25);
    const std::vector<std::string> steps = LinesStartingWith("Cap Spawn Time: ");
    ASSERT_EQ(steps.size(), 287u) << "the sequence ends at the floor";
    EXPECT_EQ(steps[0], "Cap Spawn Time: 1.4675");
    // Steps are numbered from 1 as in the table, hence the - 1. The prefix is 16 characters long,
    // so the number starts at offset 16.
    auto value = [&](size_t step) { return std::stof(steps[step - 1].substr(16)); };
    EXPECT_NEAR(value(16), 0.98f, 1e-6f);
    EXPECT_NEAR(value(17), 0.98f - 0.00325f, 1e-6f);
    EXPECT_GT(value(286), 0.1f);
    // Compared exactly because the floor is assigned, not reached by subtraction: step 286 leaves
    // about 0.1025, and one more full step would give 0.09925.
    EXPECT_EQ(value(287), 0.1f);
    EXPECT_EQ(manager->capSpawnTime, 0.1f);
}

TEST_F(CardsTest, CapsStopOnceEveryCardIsCappedAndFreedCardsGetNoNewOnes) {
    Load();
    // Load has already spent a few frames of the first 1.5 s. Waiting 1.45 s still ends short of
    // the first cap, and the next 0.1 s passes it.
    Seconds(1.45f);
    EXPECT_TRUE(Capped().empty());
    Seconds(0.1f);
    ASSERT_EQ(Capped().size(), 1u);
    EXPECT_EQ(CardManager::passiveCards, 15);
    const int first = Capped()[0];
    EXPECT_EQ(std::count(manager->passiveCardList.begin(), manager->passiveCardList.end(), first),
              0);
    // Enough for the whole grid: sixteen caps at no more than 1.5 s each need at most 24 s.
    Seconds(30);
    EXPECT_EQ(Capped().size(), 16u);
    EXPECT_TRUE(manager->passiveCardList.empty());
    EXPECT_EQ(CardManager::passiveCards, 0);
    GameManager::hitsNeeded = 1;
    for (int i = 0; i < 16; ++i) {
        CardAt(i)->Tap();
        Frames(1);
    }
    EXPECT_EQ(GameManager::currentScore, 16);
    EXPECT_EQ(capsOff, 16);
    Seconds(10);
    EXPECT_TRUE(Capped().empty()) << "the cap sequence has ended";
    EXPECT_EQ(CardManager::passiveCards, 16);
    // Every change was published once: 16 down to 0 as the caps dropped, then back up.
    ASSERT_EQ(published.size(), 33u);
    // One opening value, sixteen drops and sixteen taps make 33 entries, so the zero is at index
    // 16.
    EXPECT_EQ(published.front(), 16);
    EXPECT_EQ(published[16], 0);
    EXPECT_EQ(published.back(), 16);
}

TEST_F(CardsTest, WhilePausedNoCapDropsAndTheIntervalHolds) {
    Load();
    Seconds(1);
    GameManager::isPaused = true;  // what pausing does: the flag, and the clock stops
    Time::timeScale = 0;
    Frames(600);
    EXPECT_TRUE(Capped().empty());
    EXPECT_EQ(manager->capSpawnTime, 1.5f);
    GameManager::isPaused = false;
    Time::timeScale = 1;
    // The second run before the pause still counts: 1 + 0.6 s passes the 1.5 s mark. Had the pause
    // restarted the wait, no cap would have dropped yet.
    Seconds(0.6f);
    EXPECT_EQ(Capped().size(), 1u);
    EXPECT_FLOAT_EQ(manager->capSpawnTime, 1.4675f);
}

TEST_F(CardsTest, PassiveListKeepsEachIndexOnceAndSpawnCapNeedsAnUncappedCard) {
    Load();
    manager->passiveCardList = {3, 1};
    // Adding an index already listed changes nothing. A duplicate would let a card be picked for a
    // cap after it had one.
    manager->AddCardToPassiveList(3);
    EXPECT_EQ(manager->passiveCardList, (std::vector<int>{3, 1}));
    manager->AddCardToPassiveList(7);
    EXPECT_EQ(manager->passiveCardList, (std::vector<int>{3, 1, 7}));
    // Index 9 is not in the list, so this removal must leave it untouched; the next one takes out
    // only 3 and keeps the order of the rest.
    manager->RemoveCardFromPassiveList(9);
    manager->RemoveCardFromPassiveList(3);
    EXPECT_EQ(manager->passiveCardList, (std::vector<int>{1, 7}));
    // Revealing works by card or by index and takes the index out of the list; unrevealing appends
    // it. The calls leave 4 as the sole entry, which makes the random choice in SpawnCap
    // predictable.
    handler->RevealCard(CardAt(7));
    EXPECT_EQ(manager->passiveCardList, (std::vector<int>{1}));
    handler->UnrevealCard(4);
    handler->RevealCard(1);
    EXPECT_EQ(manager->passiveCardList, (std::vector<int>{4}));
    manager->SpawnCap();
    EXPECT_TRUE(manager->passiveCardList.empty());
    EXPECT_EQ(Capped(), (std::vector<int>{4}));
    manager->SpawnCap();  // nothing left to cap
    EXPECT_EQ(Capped(), (std::vector<int>{4}));
}

// A cap lands on any uncapped card, the first and the last of the list included.
TEST_F(CardsTest, ACapCanLandOnEveryUncappedCard) {
    Load();
    std::set<int> capped;
    // The list is refilled each round, so a card capped earlier can be drawn again. With even
    // odds, the chance that one given card is missed in 60 draws is (2/3)^60, far below one in a
    // billion, so a failure points to the choice and not to bad luck.
    for (int i = 0; i < 60; ++i) {
        manager->passiveCardList = {1, 7, 9};
        manager->SpawnCap();
        ASSERT_EQ(manager->passiveCardList.size(), 2u);
        for (int card : {1, 7, 9})
            if (std::find(manager->passiveCardList.begin(), manager->passiveCardList.end(), card) ==
                manager->passiveCardList.end())
                capped.insert(card);
    }
    EXPECT_EQ(capped, (std::set<int>{1, 7, 9}));
}

// A tap on a capped card counts a hit and floats the recent lyric line; the hit that reaches
// `hitsNeeded` frees the card, scores and hands it back to the uncapped list. Taps on an
// uncapped card, and taps while paused, do nothing at all.
TEST_F(CardsTest, TapsOnCardsByHitsNeededPauseAndState) {
    struct Case {
        const char* what;
        int hitsNeeded;
        bool paused;
        bool capped;
        // May exceed hitsNeeded: the first case taps twice where one hit is enough, and the second
        // tap lands on an uncapped card and must add neither score nor pop-up.
        int taps;
        std::vector<float> alphas;  // after each tap that leaves the cap on
        bool freed;
        int popUps;
    };
    const Case cases[] = {
        {"one hit frees", 1, false, true, 2, {}, true, 1},
        {"three hits fade, then free", 3, false, true, 3, {2.0f / 3, 1.0f / 3}, true, 3},
        {"paused", 1, true, true, 1, {}, false, 0},
        {"uncapped", 1, false, false, 1, {}, false, 0},
    };
    Load();
    Seconds(2.1f);  // one cap has dropped, and the lyric node shows its second line
    // No frame runs in the loop below, so the recent line cannot move on between cases and every
    // pop-up raised so far must carry this text.
    const std::string line = handler->GetComponent<LyricNode>()->recentLyric;
    ASSERT_EQ(line, "caps on the cards");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Card* card = CardAt(5);
        // Card 5 may be the one already capped by the wait above or may still be listed. Removing
        // it works for both, after which its state and its place in the list are set to suit the
        // case.
        manager->RemoveCardFromPassiveList(5);
        card->ChangeState(c.capped ? Card::State::Active : Card::State::Passive);
        if (!c.capped) manager->AddCardToPassiveList(5);
        GameManager::currentScore = 0;
        GameManager::hitsNeeded = c.hitsNeeded;
        GameManager::isPaused = c.paused;
        capsOff = 0;
        // Pop-ups of earlier cases are still active, so only the increase is checked. The two
        // freeing cases raise 1 + 3 = 4 in total, which is the size given to the lyric pool.
        const size_t popUpsBefore = PopUps().size();
        const float alphaBefore = card->rend->material.color.a;
        for (int t = 0; t < c.taps; ++t) {
            card->Tap();
            if (size_t(t) < c.alphas.size()) {
                EXPECT_TRUE(card->IsCapped());
                // The alpha is the share of hits still to go: with three needed, the first hit
                // leaves 2/3 and the second 1/3, and the third frees the card.
                EXPECT_NEAR(card->rend->material.color.a, c.alphas[size_t(t)], 1e-6f);
                EXPECT_EQ(card->hits, t + 1);
            }
        }
        GameManager::isPaused = false;
        EXPECT_EQ(card->IsCapped(), c.capped && !c.freed);
        EXPECT_EQ(card->cap->activeSelf(), c.capped && !c.freed);
        EXPECT_EQ(GameManager::currentScore, c.freed ? 1 : 0);
        EXPECT_EQ(capsOff, c.freed ? 1 : 0);
        // Zero in every case, for two reasons: freeing a card resets its hits, and taps that are
        // ignored never count one.
        EXPECT_EQ(card->hits, 0);
        if (c.freed) {
            EXPECT_EQ(manager->passiveCardList.back(), 5) << "back at the end of the list";
            EXPECT_EQ(card->rend->material.color, kPassive);
        }
        if (!c.freed) {
            // An ignored tap must not fade the card either, so its alpha is what it was before the
            // taps.
            EXPECT_FLOAT_EQ(card->rend->material.color.a, alphaBefore);
        }
        const std::vector<std::string> popUps = PopUps();
        EXPECT_EQ(popUps.size(), popUpsBefore + size_t(c.popUps));
        for (const std::string& text : popUps)
            EXPECT_EQ(text, line);
    }
    // Only the first tap of the three-hit case gives 2/3; its second logs a ratio near 0.3333,
    // which does not start with this text.
    EXPECT_EQ(CountLines("0.6666"), 1) << "each fading tap logs its ratio";
}

TEST_F(CardsTest, PopUpsFloatTwoAboveTheTappedCard) {
    Load();
    GameManager::hitsNeeded = 1;
    Card* card = CardAt(6);
    card->ChangeState(Card::State::Active);
    card->Tap();
    // The copy taken from the pool carries the (Clone) suffix, while the template is named plain
    // PopUp.
    GameObject* popUp = GameObject::Find("PopUp(Clone)");
    ASSERT_TRUE(popUp);
    const Vector3 at = popUp->transform()->position();
    EXPECT_FLOAT_EQ(at.x, card->transform()->position().x);
    EXPECT_FLOAT_EQ(at.y, card->transform()->position().y + 2);
    EXPECT_FLOAT_EQ(at.z, card->transform()->position().z);
}

TEST_F(CardsTest, CappingShowsTheActiveColourAtFullAlphaAndKeepsTheHits) {
    Load();
    Card* card = CardAt(2);
    card->ChangeState(Card::State::Active);
    EXPECT_EQ(card->rend->material.color, (Color{kActive.r, kActive.g, kActive.b, 1}));
    EXPECT_TRUE(card->cap->activeSelf());
    GameManager::hitsNeeded = 4;
    card->Tap();
    // One hit out of four leaves 1 - 1/4.
    EXPECT_FLOAT_EQ(card->rend->material.color.a, 0.75f);
    // Capping a card that is already capped restores its alpha but not its hits, so until the next
    // tap the colour does not show the hit already made. Only the change to Passive sets the count
    // back to 0.
    card->ChangeState(Card::State::Active);
    EXPECT_EQ(card->hits, 1) << "capping again keeps the hits";
    EXPECT_FLOAT_EQ(card->rend->material.color.a, 1);
    card->ChangeState(Card::State::Passive);
    EXPECT_EQ(card->hits, 0);
    EXPECT_FALSE(card->cap->activeSelf());
}

// The pair check, which nothing in the game fills: an unequal pair costs a second after the
// delay, an equal pair scores (the round's bonus for match 0) and turns both cards off, and
// with a hold empty there is no pair to check.
TEST_F(CardsTest, PairCheckByTheHeldCards) {
    struct Case {
        const char* what;
        int idOne, idTwo;
        bool holdTwo;
        int score;
        // How far timeStart is moved back: an earlier start makes the round look one second older,
        // which is how the penalty is charged.
        float timeTaken;
        bool turnedOff;
    };
    const Case cases[] = {
        {"unequal", 1, 2, true, 0, 1, false},
        {"equal", 3, 3, true, 1, 0, true},
        {"equal at 0: the round's bonus", 0, 0, true, 4, 0, true},
        {"one hold empty", 1, 1, false, 0, 0, false},
    };
    Load();
    Seconds(2);
    manager->passiveCardList.clear();  // no more caps: the cap sequence ends
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case takes a new pair, since an equal pair turns its cards off and they could not
        // serve again.
        Card* one = CardAt(next++);
        Card* two = CardAt(next++);
        one->ChangeState(Card::State::Active);
        two->ChangeState(Card::State::Active);
        one->SetMatchID(c.idOne);
        two->SetMatchID(c.idTwo);
        handler->currentCardOne = one;
        if (c.holdTwo) handler->currentCardTwo = two;
        // Another card may be revealed as long as the second hold is empty, even with the first
        // one filled.
        EXPECT_EQ(handler->canReveal(), !c.holdTwo);
        CardManager::matchesInRound = 4;
        GameManager::currentScore = 0;
        GameManager::timeStart = Time::time;
        const float start = GameManager::timeStart;
        Log::Clear();
        handler->StartSequence(handler->CheckMatch());
        // The two waits bracket the delay: nothing has changed after 0.3 s, and the result is in
        // by 0.5 s. The clock start is saved beforehand because the check itself moves it.
        Seconds(0.3f);
        EXPECT_FLOAT_EQ(GameManager::timeStart, start) << "the delay comes first";
        Seconds(0.2f);
        EXPECT_EQ(GameManager::currentScore, c.score);
        EXPECT_FLOAT_EQ(start - GameManager::timeStart, c.timeTaken);
        EXPECT_EQ(Log::Contains("MATCHED"), c.turnedOff);
        EXPECT_EQ(one->gameObject()->activeSelf(), !c.turnedOff);
        EXPECT_EQ(two->gameObject()->activeSelf(), !c.turnedOff);
        if (c.holdTwo) {
            EXPECT_FALSE(one->IsCapped());
            EXPECT_FALSE(two->IsCapped());
            EXPECT_FALSE(handler->currentCardOne);
            EXPECT_FALSE(handler->currentCardTwo);
        }
        if (c.turnedOff) {
            EXPECT_EQ(one->matchID, -1) << "a card off the grid has no match";
        }
        // The case with one hold empty does not check that the first hold is released, so both are
        // cleared by hand before another case begins.
        handler->currentCardOne = nullptr;
        handler->currentCardTwo = nullptr;
    }
}

TEST_F(CardsTest, CardsLeaveTheGridAndComeBackFresh) {
    Load();
    EXPECT_EQ(manager->GetGridCenter(), Vector3(2, 0.5f, 2));
    Card* card = CardAt(15);
    EXPECT_TRUE(card->anim->GetBool("Grounded"));
    card->Jump();
    EXPECT_TRUE(card->anim->IsTriggerSet("JumpUp"));
    const float y = card->transform()->position().y;
    card->StartSequence(card->Fall());
    // No frame has run since the start, so the first step of a sequence is taken within
    // StartSequence itself. It lowers the card at 10 units a second for one frame's time.
    EXPECT_FLOAT_EQ(card->transform()->position().y, y - 10 * Time::deltaTime);

    // The card leaves the list and loses its grounded state at once, but its object stays active
    // for a delay that ends between 0.3 and 0.5 s. Code that walks cardList therefore no longer
    // meets a card that is still on screen.
    manager->RemoveCard(card);
    EXPECT_EQ(manager->cardList.size(), 15u);
    EXPECT_FALSE(card->anim->GetBool("Grounded"));
    Seconds(0.3f);
    EXPECT_TRUE(card->gameObject()->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(card->gameObject()->activeSelf());

    CardAt(3)->ChangeState(Card::State::Active);
    CardAt(3)->hits = 2;
    // Fetched before the grid is emptied, because CardAt looks in cardList and would have nothing
    // to return afterwards.
    Card* three = CardAt(3);
    // Returns how many cards were removed: 15, since one had already gone. Unlike RemoveCard, this
    // turns them off without a delay.
    EXPECT_EQ(manager->RemoveAllCards(), 15);
    EXPECT_TRUE(manager->cardList.empty());
    EXPECT_FALSE(three->gameObject()->activeSelf());
    EXPECT_EQ(three->matchID, -1);
    EXPECT_FALSE(three->IsCapped());
    // Out of the pool again: grounded, uncapped, opaque.
    three->rend->material.color.a = 0.2f;
    // Activation alone restores the card, with no frame in between: the alpha of 0.2 set just
    // above is back at 1 and the earlier hits are gone.
    three->gameObject()->SetActive(true);
    EXPECT_EQ(three->hits, 0);
    EXPECT_TRUE(three->anim->GetBool("Grounded"));
    EXPECT_FALSE(three->IsCapped());
    EXPECT_FLOAT_EQ(three->rend->material.color.a, 1);

    // The colour is random, so several draws are checked against the range and not against fixed
    // values; alpha is not random and must be exactly 1.
    for (int i = 0; i < 20; ++i) {
        const Color c = CardManager::GenerateRandomColor();
        EXPECT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1);
        EXPECT_EQ(c.a, 1);
    }
}
