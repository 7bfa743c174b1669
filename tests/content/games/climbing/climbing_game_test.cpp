/*
 * Plays the climbing scenes frame by frame, counting 60 frames as a second, and checks the state
 * the game leaves behind. Each test loads a scene, runs a frame, subscribes to the runner's
 * landing event and then steps until the game ends or a frame budget runs out. Input comes from
 * queued pointer events in one test, from nobody in the next and from a bot in the last. The
 * results are read mainly from GameManager's static fields, which outlive a scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/bots/autoplay.h"
#include "engine/core/transform.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/climbing/clear_lane.h"
#include "game/games/climbing/enemy_cube_spawner.h"
#include "game/games/climbing/player_controller.h"
#include "tests/content/content_fixture.h"

using ClimbingGameTest = ContentTest;

// A scripted player drags the runner to the clearest lane for 45 seconds, then lets go; the
// platforms refill its lives and the dodges keep the countdown going until it stops.
TEST_F(ClimbingGameTest, ScriptedGameFromTheFirstCubeToGameOver) {
    ASSERT_TRUE(Load("Climbing"));
    Frames(1);
    GameObject* runner = GameObject::Find("Runner");
    ASSERT_NE(runner, nullptr);
    auto* player = runner->GetComponent<PlayerController>();
    EXPECT_FALSE(player->isRunning) << "the runner starts jumping";
    int landings = 0;
    player->landed.AddListener([&] { ++landings; });

    bool holding = false;
    int frames = 0;
    // The budget of 12000 frames keeps a game that never ends from hanging the test; the assertion
    // after the loop tells the two exits apart.
    for (; frames < 60 * 200 && !Showing("Game Over Panel"); ++frames) {
        if (frames < 60 * 45) {
            const float lane = ClearLane(*runner->transform(), 2.6f, 7);
            const Vector3 at = runner->transform()->position();
            // The lane is projected at the runner's own height and depth, so the pointer lands
            // level with the runner and differs from it only sideways.
            const Vector3 screen = Camera::main()->WorldToScreenPoint({lane, at.y, at.z});
            // Within 0.12 of the lane the finger lifts, and `holding` makes sure that each press
            // gets just one release.
            if (std::fabs(lane - at.x) < 0.12f) {
                if (holding) input->QueuePointerUp({screen.x, screen.y});
                holding = false;
            } else {
                // The first frame off the lane presses; later ones move the same finger until the
                // runner arrives.
                input->Queue(holding ? InputEvent::PointerMove({screen.x, screen.y})
                                     : InputEvent::PointerDown({screen.x, screen.y}));
                holding = true;
            }
        } else if (holding) {
            // A finger still down at 45 seconds has to be lifted once, or the drag would go on
            // into the idle part.
            input->QueuePointerUp({0, 0});
            holding = false;
        }
        Frames(1);
    }
    ASSERT_TRUE(Showing("Game Over Panel")) << "the countdown ended the game";
    EXPECT_GT(frames, 60 * 45) << "good play kept the game going";
    // Together the two bounds give 2700 to 4200 frames, so the game must end within 25 seconds of
    // the release.
    EXPECT_LT(frames, 60 * 70) << "and it ended soon after the player let go";
    EXPECT_GE(landings, 2);
    // The limit starts at 4 and doubles with each landing: two landings give 16, three give 32.
    EXPECT_EQ(EnemyCubeSpawner::spawnLimit, 4 << landings);
    EXPECT_GE(GameManager::maxLives, 2);
    const int score = GameManager::currentScore;
    EXPECT_GT(score, 10);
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

// Standing still, in either mode: the first platform still comes in time to land on, so the
// player sees what landing does, and then the cubes and the countdown end the game.
TEST_F(ClimbingGameTest, AnIdleRunnerLandsBeforeTheCountdownEnds) {
    for (const char* scene : {"Climbing", "ClimbingHard"}) {
        // Both scenes run in one test, so the first game's static state has to be cleared before
        // the second loads.
        GameManager::ResetClassState();
        ASSERT_TRUE(Load(scene));
        Frames(1);
        auto* player = GameObject::Find("Runner")->GetComponent<PlayerController>();
        int landings = 0;
        player->landed.AddListener([&] { ++landings; });
        int frames = 0;
        for (; frames < 60 * 90 && !Showing("Game Over Panel"); ++frames)
            Frames(1);
        ASSERT_TRUE(Showing("Game Over Panel")) << scene;
        EXPECT_GE(landings, 1) << scene;
        EXPECT_EQ(GameManager::isHardMode, std::string(scene) == "ClimbingHard");
    }
}

// The runner hovers where the platforms leave it and the camera follows it: over a long game
// it never leaves the screen.
TEST_F(ClimbingGameTest, TheRunnerStaysOnScreen) {
    // Far longer than the 90 seconds played below, so the bot never stops during the test.
    engine.AddModule<content::AutoplayBot>()->playSeconds = 1000;
    ASSERT_TRUE(Load("Climbing"));
    Frames(1);
    Transform* runner = GameObject::Find("Runner")->transform();
    int landings = 0;
    runner->GetComponent<PlayerController>()->landed.AddListener([&] { ++landings; });
    // The extremes start at the opposite ends of the screen, so a first share of 0.5 replaces
    // both.
    float lowest = 1;
    float highest = 0;
    for (int f = 0; f < 60 * 90 && GameManager::gamesOver == 0; ++f) {
        Frames(1);
        const Vector3 at = Camera::main()->WorldToScreenPoint(runner->position());
        // Dividing by the height makes the bounds independent of resolution: a y of 400 on a
        // screen 1000 high is 0.4.
        const float share = at.y / float(Screen::height());
        lowest = std::min(lowest, share);
        highest = std::max(highest, share);
    }
    // Without enough landings the range would cover only the start of the climb and prove little.
    EXPECT_GE(landings, 3);
    EXPECT_GT(lowest, 0.15f) << "the runner sank out of sight";
    EXPECT_LT(highest, 0.85f);
}
