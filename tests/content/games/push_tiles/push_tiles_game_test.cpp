#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/platform/files.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/push_tiles/push_tile_grid.h"
#include "tests/content/content_fixture.h"

using PushTilesGameTest = ContentTest;

namespace {

KeyCode KeyFor(Swipe s) {
    switch (s) {
        case Swipe::UP:
            return KeyCode::UP_ARROW;
        case Swipe::DOWN:
            return KeyCode::S;
        case Swipe::LEFT:
            return KeyCode::LEFT_ARROW;
        case Swipe::RIGHT:
            return KeyCode::D;
        case Swipe::NONE:
            break;
    }
    return KeyCode::NONE;
}

}  // namespace

// A scripted player walks the first path (three swipes) and the second (five), then swipes
// the wrong way on the third: the game is over at once.
TEST_F(PushTilesGameTest, ScriptedGameFromTheFirstPathToAWrongSwipe) {
    ASSERT_TRUE(Load("PushTiles"));
    Frames(2);
    auto* grid = GameObject::Find("Tile Grid")->GetComponent<PushTileGrid>();
    ASSERT_EQ(grid->tileCount, 4);
    Transform* counter = GameObject::Find("Tile Counter")->transform();
    EXPECT_EQ(counter->gameObject()->GetComponent<Text>()->text, "0/3");

    int swipes = 0;
    for (int frame = 0; frame < 600 && !Showing("Game Over Panel"); ++frame) {
        if (frame % 4 == 0) {
            Swipe s = grid->ExpectedSwipe();
            if (swipes == 8) s = static_cast<Swipe>((static_cast<int>(s) + 1) % 4);
            input->QueueKeyPress(KeyFor(s));
            ++swipes;
        }
        Frames(1);
    }
    ASSERT_TRUE(Showing("Game Over Panel"));
    EXPECT_EQ(swipes, 9);
    // 2 + the bonus for the first path, 4 + the bonus for the second.
    EXPECT_EQ(GameManager::currentScore, 7 + 9);
    EXPECT_EQ(grid->tileCount, 6) << "the third path: speed factor 1.1025";
    EXPECT_TRUE(GameManager::isHighScore);

    std::optional<UserData> saved = SavedData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, 16);
    EXPECT_EQ(saved->highScoreHard, 0);
    EXPECT_EQ(saved->adsCounter, 1);

    Frames(1);
    EXPECT_EQ(PanelText("Score"), "Score 16");
    EXPECT_EQ(PanelText("High Score"), "New high score! 16");
}

// With nobody playing, the countdown ends the game after its 7.5 s in hard mode.
// Hard mode gives a path half the mode's limit: 3.75 s for the first.
TEST_F(PushTilesGameTest, HardModeEndsWhenTheCountdownRunsOut) {
    ASSERT_TRUE(Load("PushTilesHard"));
    Frames(210);
    EXPECT_FALSE(Showing("Game Over Panel"));
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 3.75f);
    Frames(30);
    EXPECT_TRUE(Showing("Game Over Panel"));
    EXPECT_TRUE(GameManager::isHardMode);
}
