#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "content/bots/autoplay.h"
#include "content/games/pillars/pillars.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/files.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/pillars/pillar_spawner.h"
#include "tests/content/content_fixture.h"

namespace {

class PillarsGameTest : public ContentTest {
  protected:
    /// Holds the pointer where it steers the soul to world x `x`.
    void DragTo(float x) {
        const Vector2 p = content::PillarsPointerFor(x);
        if (!holding_)
            input->QueuePointerDown(p);
        else
            input->QueuePointerMove(p);
        holding_ = true;
    }

    bool holding_ = false;
};

// A scripted player steers the soul to an open lane whenever the coming row blocks it, until
// five rows are dodged; then it steers into the next row's first pillar, and the lost life
// ends the game.
TEST_F(PillarsGameTest, ScriptedGameFromTheFirstRowToGameOver) {
    ASSERT_TRUE(Load("Pillars"));
    Frames(1);
    auto* spawner = GameObject::Find("Pillar Spawner")->GetComponent<PillarSpawner>();
    Transform* soul = GameObject::Find("Soul")->transform();
    float target = 0;
    int frames = 0;
    int crashRowScore = -1;
    for (; frames < 60 * 60 && !Showing("Game Over Panel"); ++frames) {
        const float behind = soul->position().z - 0.6f;
        if (GameManager::currentScore < 5) {
            if (spawner->RowBlocks(target, 0.7f, behind))
                for (float lane : spawner->spawnPoints)
                    if (!spawner->RowBlocks(lane, 0.7f, behind)) {
                        target = lane;
                        break;
                    }
        } else if (crashRowScore < 0 && !spawner->lastRow.empty() &&
                   spawner->lastRow.front()->transform()->position().z > behind + 5) {
            crashRowScore = GameManager::currentScore;
            target = spawner->lastRow.front()->transform()->position().x;
        }
        DragTo(target);
        if (crashRowScore < 0) {
            ASSERT_EQ(GameManager::currentLives, 1) << "hit while dodging";
        }
        Frames(1);
    }
    ASSERT_TRUE(Showing("Game Over Panel")) << "the lost life ended the game";
    EXPECT_EQ(GameManager::currentLives, 0);
    EXPECT_LT(frames, 60 * 30) << "a row a bar: well within half a minute";
    EXPECT_EQ(crashRowScore, 5);
    // The row that ended the game also passed its score pillar.
    const int score = GameManager::currentScore;
    EXPECT_GE(score, 5);
    EXPECT_LE(score, 6);
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_TRUE(GameManager::isHighScore);
    EXPECT_EQ(GameManager::gamesOver, 1);

    std::optional<UserData> saved = SavedData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, score);
    EXPECT_EQ(saved->highScoreHard, 0);

    Frames(1);
    Transform* card = GameObject::Find("Game Over Panel")->transform()->Find("Card");
    EXPECT_EQ(PanelText("Score"), "Score " + std::to_string(score));
    EXPECT_EQ(PanelText("High Score"), "New high score! " + std::to_string(score));
    EXPECT_TRUE(card->Find("Replay Button")->gameObject()->activeInHierarchy());
}

// Rows dodged give time: in normal mode a minute of dodging outlasts the countdown many times
// over; in hard mode, a dodge gives less than a bar, so the same bot's game ends sooner, with
// points on the board.
TEST_F(PillarsGameTest, AutoplayDodgesForAboutAMinuteThenLetsTheGameEnd) {
    engine.AddModule<content::AutoplayBot>();
    ASSERT_TRUE(Load("Pillars"));
    int gamesOverAt = -1;
    for (int f = 0; f < 60 * 90 && gamesOverAt < 0; ++f) {
        Frames(1);
        if (GameManager::gamesOver > 0) gamesOverAt = f;
    }
    ASSERT_GE(gamesOverAt, 0) << "the game ended once the bot stopped";
    EXPECT_GT(gamesOverAt, 60 * 40) << "it dodges for the bot's playing time";
    EXPECT_GE(GameData::highScore, 15);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(PillarsGameTest, TheSameBotsHardGameEndsSooner) {
    engine.AddModule<content::AutoplayBot>();
    GameManager::isHardMode = true;  // as the menu leaves it, for hard mode's first limit
    ASSERT_TRUE(Load("PillarsHard"));
    // The replayed game, which starts as one from the menu does: with the song's bars already
    // running (the scene that starts the program waits for its song's second bar).
    int handle = SceneManager::GetActiveScene().handle;
    int replayedAt = -1;
    int gamesOverAt = -1;
    for (int f = 0; f < 60 * 150 && gamesOverAt < 0; ++f) {
        Frames(1);
        if (SceneManager::GetActiveScene().handle != handle) {
            handle = SceneManager::GetActiveScene().handle;
            replayedAt = f;
        }
        if (GameManager::gamesOver > 1) gamesOverAt = f;
    }
    ASSERT_GE(replayedAt, 0);
    ASSERT_GE(gamesOverAt, 0);
    const int length = gamesOverAt - replayedAt;
    EXPECT_GT(length, 60 * 15) << "a flawless run lives a while";
    EXPECT_LT(length, 60 * 40) << "and runs out of time well before the bot stops";
    EXPECT_GE(GameManager::currentScore, 5);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
