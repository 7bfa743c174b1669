#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "content/bots/autoplay.h"
#include "content/catalogue.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/lap_racing/car_controller.h"
#include "game/games/lap_racing/finish_line.h"
#include "game/games/lap_racing/player_car_controller.h"
#include "tests/content/content_fixture.h"

namespace {

class LapRacingGameTest : public ContentTest {
  protected:
    /// Frames until the game-over panel shows, at most `seconds` of them.
    int PlayUntilOver(int seconds) {
        int frames = 0;
        for (; frames < 60 * seconds && !Showing("Game Over Panel"); ++frames)
            Frames(1);
        return frames;
    }
    void ExpectSaved(int normal, int hard) {
        std::optional<UserData> saved = SavedData();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->highScore, normal);
        EXPECT_EQ(saved->highScoreHard, hard);
        EXPECT_EQ(saved->adsCounter, 1);
    }
};

// The bot drags the car onto the boosts and round the shadows for 25 s, then lets go: the car
// slows down, misses boosts and loses its lives (or a shadow takes them), stands wrecked, and
// the countdown ends the game.
TEST_F(LapRacingGameTest, TheBotRacesLapsThenTheCarRunsOutOfLives) {
    auto* bot = engine.AddModule<content::AutoplayBot>();
    bot->playSeconds = 25;
    ASSERT_TRUE(Load("LapRacing"));
    Frames(1);
    const FinishLine* line = GameObject::Find("Finish Line")->GetComponent<FinishLine>();
    EXPECT_EQ(GameManager::maxLives, 3);
    const int frames = PlayUntilOver(120);
    ASSERT_TRUE(Showing("Game Over Panel"));
    EXPECT_GT(frames, 60 * 25) << "good play kept the game going";
    EXPECT_LT(frames, 60 * 70) << "and it ended soon after the bot let go";
    EXPECT_EQ(GameManager::currentLives, 0);
    EXPECT_EQ(PlayerCarController::Instance->Velocity(), 0) << "wrecked";
    EXPECT_GE(line->laps, 6);
    const int score = GameManager::currentScore;
    EXPECT_GE(score, 5 * (line->laps - 2)) << "a special score for every entry from the third";
    EXPECT_EQ(GameManager::gamesOver, 1);
    EXPECT_EQ(Log::ErrorCount(), 0);
    ExpectSaved(score, 0);
    Frames(1);
    EXPECT_EQ(PanelText("Score"), "Score " + std::to_string(score));
    EXPECT_EQ(PanelText("High Score"), "New high score! " + std::to_string(score));
}

// Every shadow starts behind the car with room between them, so none wrecks it at its release:
// a shadow that catches the car (a touch takes every life at once) is seen coming for a second
// and more.
TEST_F(LapRacingGameTest, ShadowsAreReleasedClearOfTheCar) {
    engine.AddModule<content::AutoplayBot>()->playSeconds = 40;
    ASSERT_TRUE(Load("LapRacing"));
    Frames(1);
    std::vector<const GameObject*> seen;
    int released = 0;
    int lastRelease = -1000;
    for (int f = 0; f < 60 * 40 && !Showing("Game Over Panel"); ++f) {
        const int livesBefore = GameManager::currentLives;
        Frames(1);
        std::erase_if(seen, [](const GameObject* s) { return !s->activeInHierarchy(); });
        for (const GameObject* shadow : GameObject::FindGameObjectsWithTag("Shadow"))
            if (std::find(seen.begin(), seen.end(), shadow) == seen.end()) {
                seen.push_back(shadow);
                ++released;
                lastRelease = f;
            }
        if (livesBefore > 1 && GameManager::currentLives == 0) {
            EXPECT_GT(f - lastRelease, 60) << "a shadow wrecked the car at its release";
        }
    }
    EXPECT_GE(released, 3);
}

// A wrecked car stands where it stopped, whatever the finger does, and the score stands with
// it until the countdown ends the game.
TEST_F(LapRacingGameTest, AWreckScoresNoMore) {
    ASSERT_TRUE(Load("LapRacing"));
    Frames(30);
    GameManager::currentLives = 0;  // as a shadow's touch leaves them
    Frames(2);
    const int score = GameManager::currentScore;
    const Vector3 at = PlayerCarController::Instance->transform()->position();
    input->QueuePointerDown({100, 300});
    for (int f = 0; f < 60 * 8 && !Showing("Game Over Panel"); ++f) {
        input->QueuePointerMove({f % 120 < 60 ? 650.0f : 100.0f, 300});
        Frames(1);
    }
    input->QueuePointerUp({100, 300});
    Frames(1);
    EXPECT_EQ(GameManager::currentScore, score);
    EXPECT_LT(Vector3::Distance(PlayerCarController::Instance->transform()->position(), at), 0.01f);
}

// The free drive plays by touch too: a tap in the middle pushes the car on, a finger held on
// a side steers it that way, and the camera keeps it in view.
TEST_F(LapRacingGameTest, TheFreeDriveTakesTouches) {
    ASSERT_TRUE(Load("StraightTrack"));
    Frames(30);
    const CarController* car = CarController::Instance.get();
    ASSERT_TRUE(car);
    auto speed = [&] { return car->rb->velocity().z; };
    const float before = speed();
    input->QueueTap({375, 500});
    Frames(3);
    EXPECT_GT(speed(), before + 1) << "pushed on";
    for (const float side : {650.0f, 100.0f}) {
        const float x = car->transform()->position().x;
        input->QueuePointerDown({side, 500});
        Frames(20);
        input->QueuePointerUp({side, 500});
        Frames(2);
        if (side > 375) {
            EXPECT_GT(car->transform()->position().x, x + 0.5f) << "steered right";
        } else {
            EXPECT_LT(car->transform()->position().x, x - 0.5f) << "steered left";
        }
        const Vector3 onScreen = Camera::main()->WorldToScreenPoint(car->transform()->position());
        EXPECT_GT(onScreen.y, 0);
        EXPECT_LT(onScreen.y, float(Screen::height()));
    }
}

// The free drive: the bot keeps the car going to the end of the road, which ends the game with
// a point for each car passed and five for the end.
TEST_F(LapRacingGameTest, TheFreeDriveEndsAtTheEndOfTheRoad) {
    engine.AddModule<content::AutoplayBot>()->playSeconds = 200;
    ASSERT_TRUE(Load("StraightTrack"));
    Frames(1);
    EXPECT_FALSE(GameManager::isHardMode);
    const int frames = PlayUntilOver(120);
    ASSERT_TRUE(Showing("Game Over Panel"));
    EXPECT_GT(frames, 60 * 40) << "a long drive";
    const CarController* car = CarController::Instance.get();
    ASSERT_TRUE(car);
    EXPECT_GE(car->transform()->position().z, 700);
    int passed = 0;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Shadow"))
        passed += o->transform()->position().z < car->transform()->position().z - 1 ? 1 : 0;
    EXPECT_GE(passed, 8);
    const int score = passed + 5;
    EXPECT_EQ(GameManager::currentScore, score) << "a point a car passed, five for the end";
    ExpectSaved(score, 0);
    Frames(1);
    EXPECT_EQ(PanelText("Score"), "Score " + std::to_string(score));
}

TEST_F(LapRacingGameTest, HomeStartsTheFreeDriveFromTheLapRacingCard) {
    ASSERT_TRUE(Load("Home"));
    Frames(2);
    const content::GameEntry* game = content::FindGame("StraightTrack");
    ASSERT_TRUE(game);
    EXPECT_EQ(game->scene, "LapRacing");
    GameObject* card = GameObject::Find("Lap Racing Card");
    if (!card) {
        Transform* next = GameObject::Find("Games")->transform()->Find("Next Button");
        input->QueueTap(next->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
        Frames(3);
        card = GameObject::Find("Lap Racing Card");
    }
    ASSERT_TRUE(card);
    Transform* button = card->transform()->Find("Extra Button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Find("Label")->gameObject()->GetComponent<Text>()->text, "Free drive");
    input->QueueTap(button->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
    for (int i = 0; i < 60 && SceneManager::GetActiveScene().name == "Home"; ++i)
        Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "StraightTrack");
    EXPECT_FALSE(GameManager::isHardMode);
}

}  // namespace
