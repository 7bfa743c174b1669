#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/bots/autoplay.h"
#include "content/catalogue.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "tests/content/content_fixture.h"

class AutoplayTest : public ContentTest {
  protected:
    int lastHandle_ = 0;
};

TEST_F(AutoplayTest, LooksAtAnAdvertBeforeClosingIt) {
    auto* bot = engine.AddModule<content::AutoplayBot>();
    ASSERT_TRUE(Load("WordCircle"));
    Frames(120);
    GameData::adsCounter = 0;  // the rewarded advert is due at this game over
    GameObject::Find("Game")->GetComponent<GameManager>()->EndGame();
    Frames(1);
    ASSERT_TRUE(Showing("HouseAdvert"));
    int shown = 0;
    while (Showing("HouseAdvert") && shown < 600) {
        Frames(1);
        ++shown;
    }
    EXPECT_LT(shown, 600) << "it closes the advert";
    EXPECT_GT(shown, bot->thinkFrames) << "after looking at it for a while";
}

// A game that ends while its bot holds a finger down (a drag cut short) still gets its Replay.
TEST_F(AutoplayTest, LiftsAFingerLeftDownWhenTheGameEnds) {
    // The game bot sits out, so that no tap of its own lifts the finger first.
    engine.AddModule<content::AutoplayBot>()->playSeconds = 0;
    GameData::adsCounter = 1;  // no advert at this game over
    ASSERT_TRUE(Load("WordCircle"));
    Frames(5);
    const int handle = SceneManager::GetActiveScene().handle;
    input->QueuePointerDown({375, 900});
    GameObject::Find("Game")->GetComponent<GameManager>()->EndGame();
    Frames(1);
    ASSERT_TRUE(Input::GetMouseButton(0)) << "the finger is down as the panel shows";
    for (int f = 0; f < 600 && SceneManager::GetActiveScene().handle == handle; ++f)
        Frames(1);
    EXPECT_NE(SceneManager::GetActiveScene().handle, handle) << "Replay was pressed";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "WordCircle");
}

// From the title the bot starts every scene of the catalogue, normal, hard, then a further scene,
// replaying twice and going home at every third game over.
TEST_F(AutoplayTest, FromTheTitleItStartsEveryGameInBothModesAndItsFurtherScene) {
    auto* bot = engine.AddModule<content::AutoplayBot>();
    bot->playSeconds = 1;
    ASSERT_TRUE(Load("BasicMainMenu"));
    std::vector<std::string> expected;
    for (const content::GameEntry& g : content::Catalogue()) {
        expected.push_back(g.scene);
        if (!g.hardScene.empty()) expected.push_back(g.hardScene);
        if (!g.extra.scene.empty()) expected.push_back(g.extra.scene);
    }
    std::vector<std::string> fromHome;
    std::string last = "BasicMainMenu";
    // About a minute of game time a scene is plenty: three short games and the menus.
    const int frameLimit = 60 * 60 * int(expected.size());
    for (int f = 0; f < frameLimit && fromHome.size() < expected.size(); ++f) {
        Frames(1);
        const std::string now = SceneManager::GetActiveScene().name;
        if (now != last && last == "Home") fromHome.push_back(now);
        last = now;
    }
    EXPECT_EQ(fromHome, expected);
    EXPECT_EQ(GameManager::gamesOver, 3 * (int(expected.size()) - 1))
        << "three games of each but the last, which has just begun";
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// Started in a game scene, the bot keeps to that game: replays, goes home at the third game
// over, and starts the same game from there.
TEST_F(AutoplayTest, StartedInAGameItKeepsToThatGame) {
    const content::GameEntry& game = content::Catalogue().back();
    const std::string first = game.hardScene.empty() ? game.scene : game.hardScene;
    auto* bot = engine.AddModule<content::AutoplayBot>();
    bot->playSeconds = 1;
    ASSERT_TRUE(Load(first));
    std::vector<std::string> seen{first};
    for (int f = 0; f < 60 * 60 * 2 && seen.size() < 6; ++f) {
        Frames(1);
        const std::string now = SceneManager::GetActiveScene().name;
        if (SceneManager::GetActiveScene().handle != lastHandle_) {
            lastHandle_ = SceneManager::GetActiveScene().handle;
            if (f > 0) seen.push_back(now);
        }
    }
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[3], "Home") << "home at the third game over";
    for (size_t i : {0u, 1u, 2u, 4u, 5u})
        EXPECT_EQ(content::FindGame(seen[i]), &game) << i << ": " << seen[i];
    EXPECT_EQ(Log::ErrorCount(), 0);
}
