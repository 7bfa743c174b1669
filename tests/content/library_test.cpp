#include <gtest/gtest.h>

#include "content/library.h"
#include "engine/core/log.h"
#include "game/music/song_info.h"

namespace {

// A game scene that draws its song at random loads every song, yet holds none of their
// samples: a loaded song is played from its file, and loading it logs nothing (it may run off
// the main thread), reporting failures to the caller.
TEST(Library, SongsLoadAsStreamsThatHoldNoSamples) {
    Log::SetEcho(false, false);
    Log::Clear();
    const auto& songs = library::Songs();
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_TRUE(library::LoadSongAudio(-1).empty());
    for (const Ref<SongInfo>& song : songs) {
        SCOPED_TRACE(song->songName);
        EXPECT_TRUE(song->clip.streamed());
        EXPECT_TRUE(song->clip.data().empty());
        EXPECT_GT(song->clip.length(), 60.0f);
        EXPECT_EQ(song->clip.channels(), 2);
    }
    EXPECT_TRUE(library::LoadSongAudio(1).empty()) << "each song is loaded once a run";
    EXPECT_EQ(Log::ErrorCount(), 0);
}

}  // namespace
