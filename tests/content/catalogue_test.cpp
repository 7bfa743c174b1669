#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "content/bots/autoplay.h"
#include "content/bots/game_bot.h"
#include "content/catalogue.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/menu_controller.h"
#include "tests/content/content_fixture.h"
#include "tests/game/core/game_fixture.h"

using CatalogueTest = ContentTest;

namespace {

std::vector<std::string> CatalogueScenes() {
    std::vector<std::string> out;
    for (const content::GameEntry& g : content::Catalogue()) {
        out.push_back(g.scene);
        if (!g.hardScene.empty()) out.push_back(g.hardScene);
        if (!g.extra.scene.empty()) out.push_back(g.extra.scene);
    }
    return out;
}

}  // namespace

TEST_F(CatalogueTest, EveryGameIsCompleteRegisteredAndBuildsCleanly) {
    ASSERT_FALSE(content::Catalogue().empty());
    std::set<std::string> titles;
    for (const content::GameEntry& g : content::Catalogue()) {
        EXPECT_TRUE(titles.insert(g.title).second) << "one line per game: " << g.title;
        EXPECT_FALSE(g.howToPlay.empty()) << g.title;
        EXPECT_TRUE(g.build && g.drawCardArt && g.makeBot) << g.title;
        EXPECT_TRUE(g.makeBot && g.makeBot()) << g.title << " has a bot";
        EXPECT_EQ(content::FindGame(g.scene), &g);
        if (!g.hardScene.empty()) {
            EXPECT_EQ(content::FindGame(g.hardScene), &g);
        }
        if (!g.extra.scene.empty()) {
            EXPECT_EQ(content::FindGame(g.extra.scene), &g);
            EXPECT_TRUE(g.extra.build && !g.extra.label.empty()) << g.title;
        }
    }
    EXPECT_EQ(content::FindGame("Home"), nullptr);
    const std::vector<std::string> known = SceneManager::RegisteredNames();
    for (const std::string& scene : CatalogueScenes()) {
        EXPECT_NE(std::find(known.begin(), known.end(), scene), known.end()) << scene;
        Log::Clear();
        ASSERT_TRUE(Load(scene)) << scene;
        Frames(30);
        EXPECT_EQ(Log::ErrorCount(), 0) << scene;
        const std::vector<std::string> info = InfoLines();
        EXPECT_NE(std::find(info.begin(), info.end(), "Scene: " + scene), info.end())
            << "each scene names itself in the log as it loads";
        EXPECT_EQ(GameManager::isHardMode, scene == content::FindGame(scene)->hardScene) << scene;
        // The rig: HUD, panels hidden until needed, the rules bound to them.
        EXPECT_TRUE(Showing("HUD")) << scene;
        EXPECT_TRUE(Showing("Pause Button")) << scene;
        EXPECT_FALSE(Showing("Pause Panel")) << scene;
        EXPECT_FALSE(Showing("Game Over Panel")) << scene;
    }
}

TEST_F(CatalogueTest, HomeShowsOneCardPerGameAndItsButtonsStartThatGame) {
    ASSERT_TRUE(Load("Home"));
    Frames(2);
    for (const content::GameEntry& g : content::Catalogue()) {
        GameObject* card = GameObject::Find(g.title + " Card");
        if (!card) {
            // A later page: the list turns to it.
            Transform* next = GameObject::Find("Games")->transform()->Find("Next Button");
            ASSERT_TRUE(next && next->gameObject()->activeInHierarchy()) << g.title;
            input->QueueTap(
                next->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
            Frames(3);
            card = GameObject::Find(g.title + " Card");
        }
        ASSERT_TRUE(card) << g.title;
        EXPECT_TRUE(card->transform()->Find("Play Button")) << g.title;
        EXPECT_EQ(card->transform()->Find("Hard Button") != nullptr, !g.hardScene.empty());
        EXPECT_EQ(card->transform()->Find("Extra Button") != nullptr, !g.extra.scene.empty());
    }
    // The last game's hard (or only) button loads its scene.
    const content::GameEntry& last = content::Catalogue().back();
    GameObject* card = GameObject::Find(last.title + " Card");
    const bool twin = !last.hardScene.empty();
    Transform* button = card->transform()->Find(twin ? "Hard Button" : "Play Button");
    input->QueueTap(button->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
    for (int i = 0; i < 60 && SceneManager::GetActiveScene().name == "Home"; ++i)
        Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, twin ? last.hardScene : last.scene);
    EXPECT_EQ(GameManager::isHardMode, twin);
}

// Presses on the panels are for the panels only: while a game is paused or over, taps, clicks
// and keys anywhere leave its score alone, and so does the press that resumes it.
TEST_F(CatalogueTest, GameInputStopsWhileAGameIsPausedOrOver) {
    // Clear of the panels' buttons.
    const std::vector<Vector2> spots{{375, 667}, {375, 900}, {100, 450}, {650, 1000}, {375, 150}};
    auto pressEverywhere = [&] {
        for (int round = 0; round < 6; ++round)
            for (Vector2 p : spots) {
                input->QueueTap(p);
                input->QueueKeyPress(KeyCode::SPACE);
                Frames(3);
            }
    };
    auto tap = [&](const char* panel, const char* path) {
        Transform* b = GameObject::Find(panel)->transform()->Find(path);
        input->QueueTap(b->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
        Frames(3);
    };
    for (const std::string& scene : CatalogueScenes()) {
        GameData::adsCounter = 1;  // no advert at this game over
        ASSERT_TRUE(Load(scene)) << scene;
        Frames(10);
        tap("HUD", "Pause Button");
        ASSERT_TRUE(Showing("Pause Panel")) << scene;
        GameManager::currentScore = 7;
        pressEverywhere();
        tap("Pause Panel", "Card/Resume Button");
        EXPECT_FALSE(Showing("Pause Panel")) << scene;
        EXPECT_EQ(GameManager::currentScore, 7) << scene << ": paused";

        GameObject::Find("Game")->GetComponent<GameManager>()->EndGame();
        Frames(1);
        GameManager::currentScore = 9;
        pressEverywhere();
        EXPECT_EQ(GameManager::currentScore, 9) << scene << ": over";
        EXPECT_TRUE(Showing("Game Over Panel")) << scene;
    }
}

// Each scene's bot plays it: in its first game it scores more than a player who does nothing
// scores in theirs (standing still earns points in some games: a dodged cube, a row of pillars
// passed). A bot that looks for an object by a name the scene no longer uses plays nothing, and
// every other test stays green while the game scores 0, or only what standing still earns.
class CatalogueBotTest : public ContentTest, public ::testing::WithParamInterface<std::string> {
  protected:
    /// Plays the scene's first game, from the same seed each time, until the score passes
    /// `beat` or the game is over; the score then.
    int FirstGame(int beat) {
        GameData::adsCounter = 1;  // no advert at the game over
        Random::InitState(7);
        if (!Load(GetParam())) {
            ADD_FAILURE() << "no scene " << GetParam();
            return -1;
        }
        // A game the bot keeps going lasts its 45 s of play and a countdown at most.
        for (int f = 0;
             f < 60 * 60 && GameManager::currentScore <= beat && !Showing("Game Over Panel"); ++f)
            Frames(1);
        return GameManager::currentScore;
    }
};

TEST_P(CatalogueBotTest, ItsBotOutscoresAnIdlePlayerInItsFirstGame) {
    const int idle = FirstGame(INT_MAX);
    engine.AddModule<content::AutoplayBot>();
    EXPECT_GT(FirstGame(idle), idle) << "an idle player scores " << idle;
    EXPECT_EQ(Log::ErrorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryScene, CatalogueBotTest, ::testing::ValuesIn(CatalogueScenes()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// The fixture of the game's own tests: an engine with no modules at all.
using BareEngineTest = GameTest;

TEST_F(BareEngineTest, AGameSceneWithoutItsModulesFailsLoudly) {
    content::RegisterScenes();
    ASSERT_TRUE(engine.LoadFirstScene(CatalogueScenes().front()));
    EXPECT_GE(Log::ErrorCount(), 1);
    bool named = false;
    for (const Log::Line& l : Log::Lines())
        named |= l.text.find("has no physics module") != std::string::npos;
    EXPECT_TRUE(named);
}
