/*
 * Builds small scenes, or loads the game scenes, steps them frame by frame and checks what the
 * shared rig does in them: rewards, the paged game list, the equalizer, the HUD and the end
 * panels. The scripted scenes come from functions handed to LoadFirst, and the tests then look the
 * objects up by name. Rules such as score, lives and clock are static fields of GameManager, so
 * each test sets the ones it depends on after the load, before it steps frames or calls the rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/catalogue.h"
#include "content/home_games.h"
#include "content/library.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/time.h"
#include "engine/platform/storage_status.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/play_reward.h"
#include "game/music/music_randomizer.h"
#include "tests/content/content_fixture.h"

using RigTest = ContentTest;

// One GameManager and four PlayReward components share an object: the first three give time in the
// three ways of the table, the fourth gives a life. Give is called directly, with no frame run in
// between, so the clock moves only where the test sets it.
TEST_F(RigTest, RewardsGiveTimeOrALifeOnlyWhileTheGameRuns) {
    LoadFirst("Rewards", [] {
        GameObject* o = GameObject::Create("Game");
        o->AddComponent<GameManager>();
        for (int i = 0; i < 4; ++i)
            o->AddComponent<PlayReward>();
    });
    // The builder captures nothing and hands nothing back, so the objects are found again by name
    // once the scene is loaded.
    GameObject* game = GameObject::Find("Game");
    auto* gm = game->GetComponent<GameManager>();
    auto rewards = game->GetComponents<PlayReward>();
    ASSERT_EQ(rewards.size(), 4u);
    struct Case {
        PlayReward::Gift gift;
        float seconds;
    } const cases[] = {{PlayReward::Gift::FIFTH_OF_LIMIT, 2},
                       {PlayReward::Gift::FRACTION_OF_LIMIT, 2.5f},
                       {PlayReward::Gift::SECONDS, 3}};
    // With a limit of 10 s and 2 s left, a fifth of the limit adds 10 / 5 = 2 and leaves 4, a
    // fraction with divisor 4 adds 10 / 4 = 2.5 and leaves 4.5, and plain seconds add 3 and leave
    // 5. Every reward gets both the divisor and the seconds, so a gift that read the wrong field
    // would show.
    for (size_t i = 0; i < 3; ++i) {
        PlayReward* r = rewards[i];
        r->gift = cases[i].gift;
        r->divisor = 4;
        r->seconds = 3;
        r->gm = gm;
        // The clock is put back before each reward. Otherwise the second one would start from the
        // 4 s left by the first and not from 2.
        GameManager::timeLimit = 10;
        GameManager::timeStart = 0;
        Time::time = 8;  // 2 s left
        r->Give();
        EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), 2 + cases[i].seconds) << i;
    }
    PlayReward* life = rewards[3];
    life->gift = PlayReward::Gift::LIFE;
    life->gm = gm;
    // One life of three leaves room for the gift, so the maximum does not come into play.
    GameManager::maxLives = 3;
    GameManager::currentLives = 1;
    life->Give();
    EXPECT_EQ(GameManager::currentLives, 2);

    // Both kinds of gift are tried again under pause. The clock still stands at the 5 s left by
    // the third reward; a fifth of the limit would make it 7, and another life would make 3.
    GameManager::isPaused = true;
    life->Give();
    rewards[0]->Give();
    EXPECT_EQ(GameManager::currentLives, 2) << "nothing while paused or over";
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), 5);
}

// The list holds three pages stacked on the same area, and current() counts from 0 while the label
// counts from 1. The test walks from page 0 to 1 by a drag, to 2 by Next, and back to 1 by a drag
// to the right.
TEST_F(RigTest, HomeListTurnsPagesByDragAndButtons) {
    LoadFirst("Pages", [] {
        GameObject* screen = look::UiRoot("Screen");
        GameObject* list = look::Node(screen, "List", {0, 0.4f}, {1, 0.85f});
        auto* pages = list->AddComponent<content::GamePages>();
        for (int i = 0; i < 3; ++i)
            pages->pages.emplace_back(
                look::Node(list, "Page " + std::to_string(i + 1), {0, 0}, {1, 1}));
        // The area is the list's own rectangle, which decides where a drag has to take place to
        // count.
        pages->area = list->GetComponent<RectTransform>();
        pages->label =
            look::Label(look::Node(screen, "Label", {0, 0}, {1, 0.1f}), "", 20, look::kInk);
    });
    Frames(1);
    auto* pages = GameObject::Find("List")->GetComponent<content::GamePages>();
    // Press, move and release each get a frame of their own, so the list sees the three stages of
    // a drag one after the other.
    auto drag = [&](Vector2 from, Vector2 to) {
        input->QueuePointerDown(from);
        Frames(1);
        input->QueuePointerMove(to);
        Frames(1);
        input->QueuePointerUp(to);
        Frames(1);
    };
    EXPECT_TRUE(Showing("Page 1"));
    EXPECT_FALSE(Showing("Page 2"));
    drag({600, 800}, {300, 800});
    EXPECT_EQ(pages->current(), 1) << "a drag to the left brings the next page";
    EXPECT_TRUE(Showing("Page 2"));
    EXPECT_FALSE(Showing("Page 1"));
    // This one moves 40 units where the drag before it moved 300.
    drag({600, 800}, {560, 800});
    EXPECT_EQ(pages->current(), 1) << "a short drag is a press, not a turn";
    // At 500 units this is the longest drag here, so only its height on the screen can keep the
    // page from turning.
    drag({600, 200}, {100, 200});
    EXPECT_EQ(pages->current(), 1) << "outside the list";
    // The first call goes from 1 to 2, and the second must stop there without wrapping round to
    // the first page.
    pages->Next();
    pages->Next();
    EXPECT_EQ(pages->current(), 2) << "the last page stays";
    EXPECT_EQ(GameObject::Find("Label")->GetComponent<Text>()->text, "3 / 3");
    drag({200, 800}, {600, 800});
    EXPECT_EQ(pages->current(), 1);
}

// Over ten seconds of each song, in each game scene, every equalizer bar moves through a good
// part of its range and is pinned at neither end for most of the time.
TEST_F(RigTest, EveryEqualizerBarMovesWithEverySong) {
    // The ends of a bar's vertical scale, against which pinned samples are counted below.
    constexpr float kLow = 0.2f, kHigh = 2.5f;
    std::vector<std::string> scenes;
    for (const content::GameEntry& game : content::Catalogue()) {
        scenes.push_back(game.scene);
        if (!game.hardScene.empty()) scenes.push_back(game.hardScene);
    }
    for (const std::string& scene : scenes)
        for (int song = 0; song < int(library::Songs().size()); ++song) {
            // The song is chosen before the load, because the scene takes it up as it starts.
            MusicRandomizer::loadedSong = song;
            ASSERT_TRUE(Load(scene));
            Transform* equalizer = GameObject::Find("Equalizer")->transform();
            const size_t bars = size_t(equalizer->childCount());
            ASSERT_GE(bars, 8u);
            std::vector<std::vector<float>> heights(bars);
            // 600 frames at 60 a second make the ten seconds.
            for (int f = 0; f < 600; ++f) {
                // The game keeps running: no countdown ends it, and no hit takes the last life.
                GameManager::timeStart = Time::time;
                GameManager::currentLives = 1000;
                Frames(1);
                for (size_t b = 0; b < bars; ++b)
                    heights[b].push_back(equalizer->GetChild(int(b))->localScale.y);
            }
            for (size_t b = 0; b < bars; ++b) {
                // Once sorted, the heights can be read by rank. With 600 samples, h[540] - h[60]
                // is the spread of the middle eighty percent, so a few short spikes cannot make a
                // still bar pass.
                std::vector<float>& h = heights[b];
                std::sort(h.begin(), h.end());
                const auto pinned = [&](float end) {
                    return std::count_if(h.begin(), h.end(),
                                         [&](float v) { return std::abs(v - end) < 1e-4f; });
                };
                const std::string where =
                    scene + ", song " + std::to_string(song) + ", bar " + std::to_string(b + 1);
                EXPECT_GE(h[h.size() * 9 / 10] - h[h.size() / 10], 0.3f) << where;
                // A bar may touch an end, but fewer than 300 of its 600 samples may lie there.
                EXPECT_LT(pinned(kHigh), long(h.size() / 2)) << where << " at the top";
                EXPECT_LT(pinned(kLow), long(h.size() / 2)) << where << " at the bottom";
            }
        }
}

// A game of the rig's own with every HUD part: the score and the mode's best follow the
// rules, lives and cards show their counts, the pause button stops the clock, and the game
// over panel shows the final score.
TEST_F(RigTest, HudAndPanelsOfAScriptedGame) {
    LoadFirst("RigGame", [] {
        content::GameSceneSetup setup;
        setup.scene = "RigGame";
        setup.hardMode = true;
        setup.lead = look::kPrimary;
        setup.descriptions = {"well played"};
        setup.showLives = true;
        setup.showCards = true;
        content::GameScene rig = content::BeginGameScene(setup);
        content::AddGameScreen(rig);
        content::FinishGameScene(rig);
    });
    EXPECT_EQ(Log::ErrorCount(), 0);
    // In hard mode the best comes from the hard score. It is set to 4, above the 3 points scored
    // below, so the HUD must keep showing 4 and not follow the score.
    GameData::highScoreHard = 4;
    GameManager::ResetScore();
    GameManager::maxLives = 3;
    GameManager::currentLives = 2;
    GameManager::ResetCounter(5, 16);
    GameManager::AddToScore(3);
    Frames(2);
    // Paths such as "Mode/Label" are followed from the named panel down. No step is checked for
    // null, so a renamed part stops the test here.
    auto text = [](const char* panel, const char* path) {
        return GameObject::Find(panel)
            ->transform()
            ->Find(path)
            ->gameObject()
            ->GetComponent<Text>()
            ->text;
    };
    EXPECT_EQ(text("HUD", "Score"), "3");
    EXPECT_EQ(text("HUD", "Best"), "Best 4");
    EXPECT_EQ(text("HUD", "Mode/Label"), "HARD");
    EXPECT_EQ(text("HUD", "Lives"), "2 / 3");
    EXPECT_EQ(text("HUD", "Cards"), "5 / 16");

    Transform* pause = GameObject::Find("HUD")->transform()->Find("Pause Button");
    // The tap goes through the input queue at the button's place on the screen, so the button's
    // layout and its link to the pause are tested too.
    input->QueueTap(pause->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
    Frames(3);
    ASSERT_TRUE(Showing("Pause Panel"));
    const float left = GameManager::GetTimeLeft();
    Frames(60);
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), left) << "the clock stands still";

    GameData::adsCounter = 1;  // no advert at this game over
    // The game is ended straight from the pause, and the final score must still be the 3 points
    // from before it.
    GameObject::Find("Game")->GetComponent<GameManager>()->EndGame();
    Frames(2);
    ASSERT_TRUE(Showing("Game Over Panel"));
    EXPECT_EQ(text("Game Over Panel", "Card/Score"), "Score 3");
    EXPECT_EQ(text("Game Over Panel", "Card/Description"), "well played");
}

// A score the game could not keep is said where the player looks, whichever step lost it.
TEST_F(RigTest, TheGameOverPanelSaysWhenTheScoreWasNotKept) {
    LoadFirst("RigGame", [] {
        content::GameSceneSetup setup;
        setup.scene = "RigGame";
        content::GameScene rig = content::BeginGameScene(setup);
        content::AddGameScreen(rig);
        content::FinishGameScene(rig);
    });
    auto* rules = GameObject::Find("Game")->GetComponent<GameManager>();
    struct Case {
        bool saveFails, copyFails;
        const char* shown;
    } const cases[] = {
        {false, false, "New high score! 7"},
        {true, false, "Not saved! High score 7"},
        {false, true, "Not saved! High score 7"},
    };
    // Each round scores 7 against a best of 0, so it is a new record every time and only the
    // storage result can change the text. The save file and the lock path are cleared first, so
    // one round's failure does not reach the next.
    for (const Case& c : cases) {
        std::filesystem::remove_all(SavePath() + ".lock");
        std::filesystem::remove(SavePath());
        // A folder where the lock file goes: the save cannot be made.
        if (c.saveFails) std::filesystem::create_directory(SavePath() + ".lock");
        GameData::highScore = 0;
        // The round before has ended the game with 7 points. A fresh game is needed for the panel
        // to read 7 again and not a sum.
        GameManager::ResetGame();
        GameManager::AddToScore(7);
        rules->EndGame();
        // The browser's storage answers after the frame.
        if (c.copyFails) StorageStatus::Note(StorageStatus::Step::BROWSER_COPY, false);
        Frames(2);
        EXPECT_EQ(PanelText("High Score"), c.shown);
        // The noted failure is shared state, so it is taken back before the next round and for
        // later tests.
        StorageStatus::Note(StorageStatus::Step::BROWSER_COPY, true);
    }
    std::filesystem::remove_all(SavePath() + ".lock");
}
