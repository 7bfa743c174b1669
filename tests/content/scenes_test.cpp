/*
 * Loads the program's real scenes through the fixture and checks that they run and fit together:
 * each catalogue scene runs without logged errors, the long-lived objects outlast a change of
 * scene, and a song chosen in the menu reaches the game with its audio and lyrics. The choice
 * travels in static fields, MusicRandomizer::loadedSong and GameManager::isHardMode, which the
 * next scene reads. Tests that load a game directly therefore set the song before Load.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/catalogue.h"
#include "content/library.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/menu_controller.h"
#include "game/games/word_circle/ui_text_group.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_manager.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/song_info.h"
#include "game/services/screen_record.h"
#include "game/services/sfx_manager.h"
#include "tests/content/content_fixture.h"

using ScenesTest = ContentTest;

// The list is drawn from the catalogue, so a new game is covered without a change here. A game
// without a hard scene leaves that name empty, and it is skipped.
TEST_F(ScenesTest, EverySceneRunsWithoutErrors) {
    EXPECT_EQ(content::FirstScene(), "BasicMainMenu");
    std::vector<std::string> scenes{"BasicMainMenu", "Home"};
    for (const content::GameEntry& g : content::Catalogue()) {
        scenes.push_back(g.scene);
        if (!g.hardScene.empty()) scenes.push_back(g.hardScene);
    }
    for (const std::string& scene : scenes) {
        ASSERT_TRUE(Load(scene)) << scene;
        // Two seconds at 60 frames a second, enough for faults that show up only after the first
        // frame.
        Frames(120);
        EXPECT_EQ(SceneManager::GetActiveScene().name, scene);
        EXPECT_EQ(Log::ErrorCount(), 0) << scene;
        EXPECT_TRUE(GameData::Instance()) << scene;
        EXPECT_TRUE(SFXManager::Instance()) << scene;
    }
}

// Both scenes bring their own copy of the keepers. Equal pointers show that the first copy stayed
// in charge, and the counts show that the second one is really gone from the scene.
TEST_F(ScenesTest, KeepersSurviveLoadsAndLaterCopiesRemoveThemselves) {
    ASSERT_TRUE(Load("BasicMainMenu"));
    Frames(1);
    GameData* data = GameData::Instance();
    SFXManager* sfx = SFXManager::Instance();
    ScreenRecord* recorder = ScreenRecord::Instance();
    ASSERT_TRUE(recorder);
    EXPECT_EQ(recorder->prefix, "screenshot");
    SceneManager::LoadScene("Home");
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Home");
    EXPECT_EQ(GameData::Instance(), data);
    EXPECT_EQ(SFXManager::Instance(), sfx);
    EXPECT_EQ(ScreenRecord::Instance(), recorder);
    int dataObjects = 0, recorders = 0;
    // Find returns a single object, which would hide a duplicate, so the objects are gathered by
    // tag and counted by name.
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Untagged")) {
        if (o->name == "Game Data") ++dataObjects;
        if (o->name == "Screen Record") ++recorders;
    }
    EXPECT_EQ(dataObjects, 1);
    EXPECT_EQ(recorders, 1);
}

TEST_F(ScenesTest, GameScenesPlayTheSongWithItsLyricsAndAFullRing) {
    for (bool hard : {false, true}) {
        // The flag starts out false in both rounds, so in the hard round only the scene itself can
        // have turned it on.
        GameManager::isHardMode = false;
        // Songs are numbered from 0, so this is the second in the library, the same entry that
        // Songs()[1] reads below.
        MusicRandomizer::loadedSong = 1;
        ASSERT_TRUE(Load(hard ? "WordCircleHard" : "WordCircle"));
        Frames(30);
        EXPECT_EQ(GameManager::isHardMode, hard) << "the scene's own flag rules";
        // For the hard scene that is 0.9 * 7.5 = 6.75 seconds; the normal scene has its full 11.
        EXPECT_FLOAT_EQ(GameManager::timeLimit, hard ? 0.9f * 7.5f : 11.0f)
            << "hard mode holds nine tenths of its limit";

        auto* ring = GameObject::Find("Ring")->GetComponent<UITextGroup>();
        EXPECT_GE(ring->allTexts.size(), 8u);
        EXPECT_EQ(ring->LetterCount(), 2) << "the first word has two letters";

        auto* song = GameObject::Find("Music")->GetComponent<AudioSource>();
        const SongInfo* chosen = library::Songs()[1].get();
        ASSERT_TRUE(chosen);
        EXPECT_TRUE(song->isPlaying());
        EXPECT_EQ(song->clip, chosen->clip);
        EXPECT_FALSE(song->clip.empty()) << "the song's audio was loaded";

        auto* lyrics = GameObject::Find("Lyrics")->GetComponent<LyricSpawner>();
        const std::string& line = lyrics->groundLyrics->front->text;
        EXPECT_EQ(line, chosen->lyrics->GetLyricAt(0)) << "the first bar's line";
    }
}

TEST_F(ScenesTest, EqualizerPulsesToTheSong) {
    ASSERT_TRUE(Load("WordCircle"));
    // The limits start the wrong way round, so the first sample replaces both.
    float low = 1e9f, high = -1e9f;
    // Four seconds of frames. The bar's height is read after each one, and only the distance
    // between its extremes counts.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        const float h = GameObject::Find("Bar 1")->transform()->localScale.y;
        low = std::min(low, h);
        high = std::max(high, h);
    }
    EXPECT_GT(high - low, 0.3f) << "the bass bar moves with the music";
}

// Goes from the hub to the song list, taps a button there and follows the load into the game,
// checking the mode and the song number on the way.
TEST_F(ScenesTest, HomeStartsEachModeWithTheChosenSong) {
    ASSERT_TRUE(Load("Home"));
    Frames(1);
    auto* menu = GameObject::Find("Menu")->GetComponent<MenuController>();
    EXPECT_EQ(menu->panelList.size(), 4u);
    EXPECT_TRUE(Showing("Hub Panel"));
    EXPECT_FALSE(Showing("Songs Panel"));
    // Press the song list's random hard button as a player would.
    menu->ChangePanel(1);
    // The newly opened panel gets a frame before the button's rectangle is read and tapped.
    Frames(1);
    Transform* button =
        GameObject::Find("Songs Panel")->transform()->Find("Random Row/Hard Button");
    ASSERT_TRUE(button);
    input->QueueTap(button->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
    Frames(3);
    EXPECT_TRUE(Showing("Loading Panel"));
    EXPECT_TRUE(GameManager::isHardMode);
    EXPECT_EQ(MusicRandomizer::loadedSong, 3) << "a number past the list: a random song";
    // A load with work (every song, for a random one) takes a fixed 12 frames.
    for (int i = 0; i < 30 && SceneManager::GetActiveScene().name == "Home"; ++i)
        Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "WordCircleHard");
}
