/*
 * Runs the word wheel from its first word to the game over, then on to a replay or to the hub. The
 * first test times its key presses by asking the wheel about the coming frame, and compares the
 * final score with the save file and the panel. The second ends games directly and taps the
 * panel's buttons. The third leaves all input to a bot that starts from the menu.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/bots/autoplay.h"
#include "engine/core/scene.h"
#include "engine/platform/files.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/word_circle/ui_text_group.h"
#include "game/games/word_circle/ui_word_circle.h"
#include "tests/content/content_fixture.h"

using WordCircleGameTest = ContentTest;

// A scripted player presses Space whenever the wedge covers the next letter, finishes the
// two-letter and the three-letter word, then stops; the countdown ends the game.
TEST_F(WordCircleGameTest, ScriptedGameFromTheFirstWordToGameOver) {
    ASSERT_TRUE(Load("WordCircle"));
    Frames(1);
    auto* circle = GameObject::Find("Wheel")->GetComponent<UIWordCircle>();
    GameManager* gm = circle->gm.get();
    ASSERT_EQ(circle->grouping->LetterCount(), 2);

    // Far enough back that a press is allowed in frame 0: 0 - (-10) is 10, past the gap of 3.
    int lastPress = -10;
    int frames = 0;
    // Presses stop once the word length reaches 4, so the score stays at a known sum while the
    // countdown runs out. They are at least three frames apart: after one in frame 7, the next can
    // come in frame 10.
    for (; frames < 60 * 90 && !Showing("Game Over Panel"); ++frames) {
        // A press is read in the next frame, before that frame's turn.
        if (gm->currentWordLength < 4 && frames - lastPress >= 3 && circle->WouldHitNextFrame(2)) {
            input->QueueKeyPress(KeyCode::SPACE);
            lastPress = frames;
        }
        Frames(1);
    }
    ASSERT_TRUE(Showing("Game Over Panel")) << "the countdown ended the game";
    // Two letters and the new length 3, then three letters and the new length 4.
    EXPECT_EQ(GameManager::currentScore, 2 + 3 + 3 + 4);
    EXPECT_EQ(gm->currentWordLength, 4);
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_TRUE(GameManager::isHighScore);
    EXPECT_EQ(GameManager::gamesOver, 1);
    EXPECT_TRUE(Showing("HouseAdvert")) << "the first game over asks for the rewarded advert";

    // Read from the file and decoded here, so the check covers what was written and not just the
    // values in memory.
    std::optional<std::string> file = Files::ReadAll(SavePath());
    ASSERT_TRUE(file);
    std::optional<UserData> saved = UserDataFormat::Decode(*file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, 12);
    EXPECT_EQ(saved->highScoreHard, 0);
    EXPECT_EQ(saved->adsCounter, 1);
    EXPECT_TRUE(saved->adsOn);
    EXPECT_TRUE(saved->songModeOn);

    Frames(1);
    Transform* card = GameObject::Find("Game Over Panel")->transform()->Find("Card");
    // Paths start at the card, and a slash steps down to a child, as in "Promotion/Text".
    auto text = [&](const char* path) {
        return card->Find(path)->gameObject()->GetComponent<Text>()->text;
    };
    EXPECT_EQ(text("Score"), "Score 12");
    EXPECT_EQ(text("High Score"), "New high score! 12");
    EXPECT_FALSE(text("Description").empty());
    EXPECT_NE(text("Promotion/Text").find("and more out now!"), std::string::npos);
    EXPECT_TRUE(card->Find("Replay Button")->gameObject()->activeInHierarchy());
    EXPECT_TRUE(card->Find("Home Button")->gameObject()->activeInHierarchy());
}

TEST_F(WordCircleGameTest, ReplayStartsAFreshGameAndHomeGoesToTheHub) {
    GameData::adsCounter = 1;  // no advert is due at these game overs
    ASSERT_TRUE(Load("WordCircle"));
    Frames(1);
    // Ending the game by a call skips the countdown; these checks concern the buttons alone.
    GameObject::Find("Game")->GetComponent<GameManager>()->EndGame();
    Frames(1);
    // Taps the middle of a button on the panel, then gives the tap and the scene change three
    // frames. The panel is looked up anew at each press, since a replay loads the scene again.
    auto press = [&](const char* name) {
        Transform* b = GameObject::Find("Game Over Panel")->transform()->Find(name);
        input->QueueTap(b->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
        Frames(3);
    };
    // Nothing was scored before this game over, so a score of 5 is planted to make the reset to 0
    // visible.
    GameManager::currentScore = 5;
    press("Card/Replay Button");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "WordCircle");
    EXPECT_FALSE(Showing("Game Over Panel"));
    EXPECT_EQ(GameManager::currentScore, 0);
    EXPECT_FALSE(GameManager::isPaused);

    GameObject::Find("Game")->GetComponent<GameManager>()->EndGame();
    Frames(1);
    press("Card/Home Button");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
}

TEST_F(WordCircleGameTest, AutoplayStartsGamesPlaysThemAndReplays) {
    auto* bot = engine.AddModule<content::AutoplayBot>();
    ASSERT_TRUE(Load("BasicMainMenu"));
    int gamesOverAt = -1;
    // Runs the full 75 seconds without stopping at the first game over, which leaves time for the
    // bot to replay.
    for (int f = 0; f < 60 * 75; ++f) {
        Frames(1);
        // Records the first game over alone; later ones must not move it, as it is compared with
        // 60 * 45, or 2700 frames.
        if (gamesOverAt < 0 && GameManager::gamesOver > 0) gamesOverAt = f;
    }
    EXPECT_GE(GameManager::gamesOver, 1);
    EXPECT_GE(GameData::highScore, 20) << "it takes letters for about 45 s";
    EXPECT_GE(bot->gamesStarted(), 2) << "the first game from the menu, then a replay";
    EXPECT_GT(gamesOverAt, 60 * 45) << "it plays for about 45 seconds first";
    EXPECT_EQ(Log::ErrorCount(), 0);
}
