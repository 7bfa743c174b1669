#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/bots/autoplay.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/files.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/user_data.h"
#include "game/games/rising_letters/letter_node.h"
#include "game/games/rising_letters/letter_spawner.h"
#include "tests/content/content_fixture.h"

using RisingLettersGameTest = ContentTest;

// A scripted player presses the glowing letter whenever it rises clear of the HUD and the word
// panel, spells the two-letter and the three-letter word, then stops; the countdown ends the
// game.
TEST_F(RisingLettersGameTest, ScriptedGameFromTheFirstWordToGameOver) {
    ASSERT_TRUE(Load("RisingLetters"));
    Frames(1);
    auto* spawner = GameObject::Find("Letter Spawner")->GetComponent<LetterSpawner>();
    GameManager* gm = spawner->gm.get();
    ASSERT_EQ(spawner->letters.size(), 2u);
    auto* word = GameObject::Find("Word Panel")->transform()->Find("Word");
    const Text* shown = word->gameObject()->GetComponent<Text>();

    int lastPress = -10;
    int frames = 0;
    std::string firstWord;
    for (; frames < 60 * 60 && !Showing("Game Over Panel"); ++frames) {
        if (gm->currentWordLength == 3 && firstWord.empty()) firstWord = shown->text;
        const LetterNode* next = spawner->NextLetter();
        if (next && gm->currentWordLength < 4 && frames - lastPress >= 6) {
            const Vector3 p = Camera::main()->WorldToScreenPoint(next->transform()->position());
            const float h = float(Screen::height());
            if (p.y > 0.2f * h && p.y < 0.8f * h) {
                input->QueueTap({p.x, p.y});
                lastPress = frames;
            }
        }
        Frames(1);
    }
    ASSERT_TRUE(Showing("Game Over Panel")) << "the countdown ended the game";
    EXPECT_LT(frames, 60 * 40);
    EXPECT_EQ(firstWord.size(), 2u) << "the first word stays on show: " << firstWord;
    EXPECT_EQ(shown->text.size(), 3u) << shown->text;
    EXPECT_EQ(GameManager::currentScore, 5);
    EXPECT_EQ(gm->currentWordLength, 4);
    EXPECT_NEAR(GameManager::speedFactor, 1.05f * 1.05f, 1e-5);
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_TRUE(GameManager::isHighScore);
    EXPECT_EQ(GameManager::gamesOver, 1);

    std::optional<UserData> saved = SavedData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, 5);
    EXPECT_EQ(saved->highScoreHard, 0);
    EXPECT_EQ(saved->adsCounter, 1);

    Frames(1);
    EXPECT_EQ(PanelText("Score"), "Score 5");
    EXPECT_EQ(PanelText("High Score"), "New high score! 5");
    EXPECT_FALSE(PanelText("Description").empty());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// In hard mode the countdown's limit shrinks as the game speeds up: the bot spells words for
// half a minute and more, and then even its quick hands run out of time.
TEST_F(RisingLettersGameTest, TheBotSpellsWordsUntilTheHardGamesShrinkingLimitEndsIt) {
    auto* bot = engine.AddModule<content::AutoplayBot>();
    GameManager::isHardMode = true;  // as the menu leaves it, for hard mode's first limit
    ASSERT_TRUE(Load("RisingLettersHard"));
    int gamesOverAt = -1;
    for (int f = 0; f < 60 * 70 && gamesOverAt < 0; ++f) {
        Frames(1);
        if (GameManager::gamesOver > 0) gamesOverAt = f;
    }
    ASSERT_GE(GameManager::gamesOver, 1);
    EXPECT_GT(gamesOverAt, 60 * 25);
    EXPECT_LT(gamesOverAt, 60 * 45) << "before the bot's playing time is up";
    EXPECT_LT(GameManager::timeLimit, 7.5f / 2) << "the limit followed the speed factor";
    EXPECT_GE(GameData::highScoreHard, 40);
    EXPECT_EQ(GameData::highScore, 0);
    EXPECT_GT(bot->taps(), 40);
    EXPECT_EQ(Log::ErrorCount(), 0);
}
