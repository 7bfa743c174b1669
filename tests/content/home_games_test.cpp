#include <gtest/gtest.h>

#include <string>

#include "content/catalogue.h"
#include "content/home_games.h"
#include "content/library.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/menu_controller.h"
#include "game/music/music_randomizer.h"
#include "tests/content/content_fixture.h"

namespace {

class HomeGamesTest : public ContentTest {
  protected:
    void Tap(Transform* t) {
        ASSERT_TRUE(t);
        input->QueueTap(t->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
        Frames(3);
    }
    /// The card of `title`, turning the pages until it shows.
    GameObject* Card(const std::string& title) {
        for (int page = 0; page < 4; ++page) {
            if (GameObject* card = GameObject::Find(title + " Card")) return card;
            Tap(GameObject::Find("Games")->transform()->Find("Next Button"));
        }
        return nullptr;
    }
    static std::string TextOf(const char* root, const char* path) {
        return GameObject::Find(root)->transform()->Find(path)->GetComponent<Text>()->text;
    }
    void WaitFor(const std::string& scene) {
        for (int i = 0; i < 60 && SceneManager::GetActiveScene().name != scene; ++i)
            Frames(1);
    }
};

// A card's Play starts its game with a song of the game's choosing and the loading screen shows
// that game's how-to line; back on Home, the Songs panel is for that game, and its rows start
// it with the song picked there.
TEST_F(HomeGamesTest, TheSongListStartsTheGamePickedLastWithThePickedSong) {
    const content::GameEntry* pillars = content::FindGame("Pillars");
    ASSERT_TRUE(pillars);
    ASSERT_TRUE(Load("Home"));
    Frames(2);
    GameObject* card = Card(pillars->title);
    ASSERT_TRUE(card);
    Tap(card->transform()->Find("Play Button"));
    ASSERT_TRUE(Showing("Loading Panel"));
    EXPECT_EQ(TextOf("Loading Panel", "Tip"), pillars->howToPlay);
    EXPECT_EQ(MusicRandomizer::loadedSong, int(library::Songs().size()))
        << "a number past the list: a random song";
    WaitFor("Pillars");
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Pillars");

    GameObject::Find("Game")->GetComponent<GameManager>()->GoHome();
    WaitFor("Home");
    ASSERT_EQ(SceneManager::GetActiveScene().name, "Home");
    Frames(2);
    GameObject::Find("Menu")->GetComponent<MenuController>()->ChangePanel(1);
    Frames(1);
    EXPECT_NE(TextOf("Songs Panel", "Note").find(pillars->title), std::string::npos)
        << TextOf("Songs Panel", "Note");
    Tap(GameObject::Find("Songs Panel")->transform()->Find("Song 2/Hard Button"));
    ASSERT_TRUE(Showing("Loading Panel"));
    EXPECT_EQ(TextOf("Loading Panel", "Tip"), pillars->howToPlay);
    EXPECT_EQ(MusicRandomizer::loadedSong, 1);
    WaitFor(pillars->hardScene);
    EXPECT_EQ(SceneManager::GetActiveScene().name, pillars->hardScene);
    EXPECT_TRUE(GameManager::isHardMode);
}

// The loading tip of a card's further scene is that scene's own line.
TEST_F(HomeGamesTest, AFurtherSceneLoadsWithItsOwnTip) {
    const content::GameEntry* game = nullptr;
    for (const content::GameEntry& g : content::Catalogue())
        if (!g.extra.scene.empty()) game = &g;
    ASSERT_TRUE(game);
    ASSERT_TRUE(Load("Home"));
    Frames(2);
    GameObject* card = Card(game->title);
    ASSERT_TRUE(card);
    Tap(card->transform()->Find("Extra Button"));
    ASSERT_TRUE(Showing("Loading Panel"));
    EXPECT_EQ(TextOf("Loading Panel", "Tip"), game->extra.howToPlay);
    WaitFor(game->extra.scene);
    EXPECT_EQ(SceneManager::GetActiveScene().name, game->extra.scene);
}

}  // namespace
