/*
 * Checks that a game scene's assets are loaded before its builder runs. A probe scene, registered
 * with the load work of game scenes, notes in its builder what it finds, and the test reads those
 * notes once the asynchronous load is done.
 */
#include <gtest/gtest.h>

#include "content/library.h"
#include "engine/core/scene.h"
#include "game/music/music_randomizer.h"
#include "game/music/song_info.h"
#include "game/services/sound_set.h"
#include "game/words/text_manager.h"
#include "tests/content/content_fixture.h"

using LibraryLoadTest = ContentTest;

namespace {

// What a game scene finds already there when its builder runs.
struct Found {
    // The lists' flag starts true because it is and-ed over the lists, so one unready list turns
    // it false for good. The others start false, so a builder that never ran fails the test.
    bool built = false;
    bool listsReady = true;
    bool songReady = false;
    bool soundsReady = false;
};

}  // namespace

TEST_F(LibraryLoadTest, AGameSceneLoadHasItsWordListsSongAndSoundsReadyBeforeTheBuild) {
    Found found;
    SceneManager::Register("Probe", [&found] {
        found.built = true;
        for (const auto& list : library::WordLists())
            found.listsReady =
                found.listsReady && list && list->constructed() && list->GetWordList().size() > 1;
        found.songReady = !library::Songs()[2]->clip.empty();
        found.soundsReady = library::Sounds() && !library::Sounds()->audioClips.empty();
    });
    SceneManager::SetLoadWork("Probe", library::GameSceneLoadWork);
    ASSERT_TRUE(Load("BasicMainMenu"));
    // Set before the load starts, and the same index the probe's builder looks up.
    MusicRandomizer::loadedSong = 2;
    auto op = SceneManager::LoadSceneAsync("Probe");
    for (int i = 0; i < 30 && !op->isDone; ++i)
        Frames(1);
    ASSERT_TRUE(op->isDone);
    EXPECT_TRUE(found.built);
    EXPECT_TRUE(found.listsReady);
    EXPECT_TRUE(found.songReady);
    EXPECT_TRUE(found.soundsReady);
    EXPECT_TRUE(library::GameSceneLoadWork().empty()) << "each asset is read once a run";
    EXPECT_EQ(Log::ErrorCount(), 0);
    SceneManager::SetLoadWork("Probe", nullptr);
}
