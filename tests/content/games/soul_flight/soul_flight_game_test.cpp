/*
 * Plays whole runs of the flight game through queued input and checks the outcome in the scene,
 * the game's static state and the saved data. In the first test the spawner tells the script where
 * to steer, the finger follows, and lifting it later brings the game over. Its score is then
 * followed into the save and onto the panel's texts. In the second test a bot module supplies the
 * input in the hard scene, whose best score has a field of its own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/bots/autoplay.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/shared/center_drag.h"
#include "game/games/soul_flight/soul_spawner.h"
#include "tests/content/content_fixture.h"

using SoulFlightGameTest = ContentTest;

// A scripted player holds the finger over the flight plane and steers where the spawner says
// is clear for twenty seconds, then lifts the finger: the blocks take the lives and end the game.
TEST_F(SoulFlightGameTest, ScriptedFlightFromTheFirstFrameToGameOver) {
    ASSERT_TRUE(Load("SoulFlight"));
    Frames(1);
    GameObject* soul = GameObject::Find("Soul");
    GameObject* mate = GameObject::Find("Mate");
    auto* spawner = GameObject::Find("Flight")->GetComponent<SoulSpawner>();
    ASSERT_TRUE(soul && mate && spawner);
    EXPECT_EQ(GameManager::currentLives, 3);

    // Turns a world x into a screen point on the flight plane at height 3.5, the height the soul
    // is checked to keep, so the finger lands where the script wants the soul to be.
    auto pixel = [&](float x) {
        Vector3 p = Camera::main()->WorldToScreenPoint({x, 3.5f, 0});
        return Vector2{p.x, p.y};
    };
    // The finger goes down a frame before the steering loop, so the moves queued there belong to a
    // held drag.
    input->QueuePointerDown(pixel(spawner->SteerX(soul->transform()->position().x)));
    Frames(1);
    int frames = 0;
    float mirrorError = 0;
    std::string lyricSeen;
    // 60 * 20 is 1200 frames. Each pass asks for a new clear x from the soul's present place, so
    // the steering follows the blocks as they come.
    for (; frames < 60 * 20; ++frames) {
        input->QueuePointerMove(pixel(spawner->SteerX(soul->transform()->position().x)));
        Frames(1);
        const Vector3 s = soul->transform()->position(), m = mate->transform()->position();
        // A mirrored mate has the opposite x and z: a soul at x 2 needs a mate at x -2, and the
        // sum is 0. Keeping the largest error makes one bad frame enough to fail.
        mirrorError = std::max({mirrorError, std::fabs(s.x + m.x), std::fabs(s.z + m.z)});
        EXPECT_FLOAT_EQ(s.y, 3.5f);
        if (GameObject* line = GameObject::Find("Lyric Line(Clone)"))
            lyricSeen =
                line->transform()->Find("Front")->gameObject()->GetComponent<TextMesh>()->text;
    }
    EXPECT_FALSE(Showing("Game Over Panel")) << "steering clear keeps the game going";
    EXPECT_EQ(GameManager::currentLives, 3) << "no block hit";
    EXPECT_LT(mirrorError, 1e-3f) << "the mate mirrors the soul through the middle";
    EXPECT_FALSE(lyricSeen.empty()) << "the song's lines drift through";
    // Kept for the check after the game over that the score has not dropped.
    const int score = GameManager::currentScore;
    EXPECT_GE(score, 4) << "most of the stars";

    input->QueuePointerUp(pixel(0));
    // The panel ends the wait early; the cap of 2400 frames keeps a game that never ends from
    // hanging the test.
    for (frames = 0; frames < 60 * 40 && !Showing("Game Over Panel"); ++frames)
        Frames(1);
    ASSERT_TRUE(Showing("Game Over Panel")) << "the blocks or the countdown end a still flight";
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_EQ(GameManager::gamesOver, 1);
    EXPECT_GE(GameManager::currentScore, score);
    EXPECT_TRUE(GameManager::isHighScore);

    std::optional<UserData> saved = SavedData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, GameManager::currentScore);
    // The normal scene's record must leave the hard one at 0.
    EXPECT_EQ(saved->highScoreHard, 0);

    Frames(1);
    EXPECT_EQ(PanelText("Score"), "Score " + std::to_string(GameManager::currentScore));
    EXPECT_EQ(PanelText("High Score"),
              "New high score! " + std::to_string(GameManager::currentScore));
    EXPECT_FALSE(PanelText("Description").empty());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(SoulFlightGameTest, TheBotFliesAboutAMinuteAndTheHardSceneKeepsItsOwnBest) {
    auto* bot = engine.AddModule<content::AutoplayBot>();
    ASSERT_TRUE(Load("SoulFlightHard"));
    int gamesOverAt = -1;
    for (int f = 0; f < 60 * 75 && (gamesOverAt < 0 || f < gamesOverAt + 120); ++f) {
        Frames(1);
        if (GameManager::gamesOver > 0) gamesOverAt = f;
    }
    EXPECT_GT(gamesOverAt, 60 * 40) << "it flies for about forty seconds first";
    EXPECT_GE(GameData::highScoreHard, 20);
    EXPECT_EQ(GameData::highScore, 0);
    EXPECT_GT(bot->taps(), 0) << "it looked at the game-over panel and pressed on";
    EXPECT_EQ(Log::ErrorCount(), 0);
}
