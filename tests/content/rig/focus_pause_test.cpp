#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/platform/app_focus.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "tests/content/content_fixture.h"

class FocusPauseTest : public ContentTest {
  protected:
    FocusPauseTest() { AppFocus::Reset(); }
    ~FocusPauseTest() override { AppFocus::Reset(); }
};

// The window minimised or the page hidden: the game pauses at once, as its pause button does,
// and stays paused when the player comes back, until they choose.
TEST_F(FocusPauseTest, ALostFocusPausesTheGameUntilThePlayerResumes) {
    ASSERT_TRUE(Load("WordCircle"));
    Frames(30);
    ASSERT_FALSE(GameManager::isPaused);
    AppFocus::Set(false);
    EXPECT_TRUE(GameManager::isPaused) << "before the next frame";
    EXPECT_TRUE(Showing("Pause Panel"));
    EXPECT_EQ(Time::timeScale, 0);
    const float left = GameManager::GetTimeLeft();
    Frames(60);
    AppFocus::Set(true);
    Frames(30);
    EXPECT_TRUE(Showing("Pause Panel")) << "the panel waits for the player";
    EXPECT_FLOAT_EQ(GameManager::GetTimeLeft(), left);
    GameObject::Find("Game")->GetComponent<GameManager>()->ResumeGame();
    Frames(30);
    EXPECT_LT(GameManager::GetTimeLeft(), left) << "the game goes on";
}

// Over a game-over panel, or with no game in the scene, a lost focus changes nothing.
TEST_F(FocusPauseTest, NoPausePanelOverTheGameOverPanelOrInTheMenus) {
    ASSERT_TRUE(Load("WordCircle"));
    Frames(10);
    GameData::adsCounter = 1;  // no advert at this game over
    GameObject::Find("Game")->GetComponent<GameManager>()->EndGame();
    Frames(2);
    AppFocus::Set(false);
    EXPECT_FALSE(Showing("Pause Panel"));
    EXPECT_TRUE(Showing("Game Over Panel"));
    AppFocus::Set(true);
    SceneManager::LoadScene("Home");
    Frames(2);
    AppFocus::Set(false);
    Frames(2);
    EXPECT_EQ(Log::ErrorCount(), 0);
}
