#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/bots/autoplay.h"
#include "content/games/cube_shooter/cube_shooter.h"
#include "engine/core/transform.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/cube_shooter/cuber.h"
#include "game/games/cube_shooter/cuber_spawner.h"
#include "tests/content/content_fixture.h"

namespace {

class CubeShooterGameTest : public ContentTest {
  protected:
    static Vector2 Pixel(Vector3 world) {
        Vector3 p = Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    /// A swipe up the floor from `from` to `to` (world points), over three frames.
    void Swipe(Vector3 from, Vector3 to) {
        input->QueuePointerDown(Pixel(from));
        Frames(1);
        input->QueuePointerMove(Pixel(to));
        Frames(1);
        input->QueuePointerUp(Pixel(to));
        Frames(1);
    }
};

// A scripted player shoots the first three cubes up their lanes and then stops; a later cube
// reaches the home or the countdown runs out, and the game ends.
TEST_F(CubeShooterGameTest, ScriptedGameFromTheFirstRowToGameOver) {
    ASSERT_TRUE(Load("CubeShooter"));
    Frames(1);
    std::vector<GameObject*> shot;
    int frames = 0;
    for (; frames < 60 * 60 && !Showing("Game Over Panel"); ++frames) {
        std::vector<GameObject*> open = content::OpenCubes();
        if (shot.size() < 3 && !open.empty() && open[0]->transform()->position().z < 18 &&
            std::find(shot.begin(), shot.end(), open[0]) == shot.end()) {
            const float x = open[0]->transform()->position().x;
            shot.push_back(open[0]);
            Swipe({x, 0, -4.5f}, {x, 0, -2.5f});
            continue;
        }
        Frames(1);
    }
    ASSERT_TRUE(Showing("Game Over Panel"));
    EXPECT_EQ(GameManager::currentScore, 3);
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_TRUE(GameManager::isHighScore);
    EXPECT_EQ(GameManager::gamesOver, 1);

    std::optional<UserData> saved = SavedData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, 3);
    EXPECT_EQ(saved->highScoreHard, 0);
    EXPECT_EQ(saved->adsCounter, 1);

    Frames(1);
    EXPECT_EQ(PanelText("Score"), "Score 3");
    EXPECT_EQ(PanelText("High Score"), "New high score! 3");
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// A cube that reaches the home ends the game there and then.
TEST_F(CubeShooterGameTest, LosingTheHomeEndsTheGame) {
    ASSERT_TRUE(Load("CubeShooterHard"));
    GameObject* home = GameObject::Find("Home");
    ASSERT_TRUE(home);
    // Keep the countdown from ending it first.
    int frames = 0;
    for (; frames < 60 * 30 && home->activeSelf(); ++frames) {
        GameManager::AddTime(1);
        Frames(1);
    }
    ASSERT_FALSE(home->activeSelf()) << "a cube reached the home";
    EXPECT_EQ(GameManager::currentLives, 0);
    Frames(2);
    EXPECT_TRUE(Showing("Game Over Panel"));
    EXPECT_EQ(GameManager::currentScore, 0);
}

TEST_F(CubeShooterGameTest, TheBotShootsForAboutAMinuteThenLetsTheGameEnd) {
    engine.AddModule<content::AutoplayBot>();
    ASSERT_TRUE(Load("CubeShooter"));
    int gamesOverAt = -1;
    for (int f = 0; f < 60 * 75 && gamesOverAt < 0; ++f) {
        Frames(1);
        if (GameManager::gamesOver > 0) gamesOverAt = f;
    }
    EXPECT_GT(gamesOverAt, 60 * 45) << "it plays for about 45 seconds first";
    EXPECT_GE(GameData::highScore, 15);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// The game ramps on its own: over a long game of good play the rows grow and the speed factor
// rises, every eight rows; good play keeps the countdown going.
TEST_F(CubeShooterGameTest, RowsGrowAndTheGameSpeedsUpOverALongGame) {
    engine.AddModule<content::AutoplayBot>()->playSeconds = 1000;
    ASSERT_TRUE(Load("CubeShooter"));
    Frames(1);
    const float limit = GameManager::timeLimit;
    int most = 0;
    for (int f = 0; f < 60 * 110 && GameManager::gamesOver == 0; ++f) {
        Frames(1);
        most = std::max(most, CuberSpawner::currentRound);
    }
    EXPECT_EQ(GameManager::gamesOver, 0) << "good play lives on in normal mode";
    EXPECT_GE(most, 4) << "a step every eight rows of 2.5 s";
    EXPECT_GT(GameManager::speedFactor, 1.15f);
    EXPECT_FLOAT_EQ(GameManager::timeLimit, limit);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Hard mode steps every four rows and each step cuts the limit, so the same good play that a
// normal game lives on runs out of time there, after a while and with points on the board.
TEST_F(CubeShooterGameTest, HardModeRampsFasterAndItsCountdownWins) {
    engine.AddModule<content::AutoplayBot>()->playSeconds = 1000;
    GameManager::isHardMode = true;  // as the menu leaves it, for hard mode's first limit
    ASSERT_TRUE(Load("CubeShooterHard"));
    Frames(1);
    const float limit = GameManager::timeLimit;
    EXPECT_FLOAT_EQ(limit, 7.5f);
    int most = 0;
    int f = 0;
    for (; f < 60 * 110 && GameManager::gamesOver == 0; ++f) {
        Frames(1);
        most = std::max(most, CuberSpawner::currentRound);
    }
    EXPECT_EQ(GameManager::gamesOver, 1);
    EXPECT_GT(f, 60 * 20) << "a hit on every cube lives a while";
    EXPECT_LT(f, 60 * 50);
    EXPECT_GE(most, 3);
    EXPECT_LT(GameManager::timeLimit, limit - 3);
    EXPECT_GT(GameManager::currentScore, 10);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
