/*
 * Checks that a game scene starts with a matching song, lyric sheet and tempo, that the song lines
 * up with the audio clock's bars, and that song mode silences music without stopping it. The
 * fixture owns three songs and their sheets; BuildScene links them to a MusicRandomizer, which
 * takes its choice from the static loadedSong. That choice, and song mode where it matters, must
 * therefore be set before BuildScene. MusicHandler, which plays one fixed clip, is tested on an
 * object of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/lyrics/lyric_manager.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/song_info.h"
#include "tests/game/music/music_fixture.h"

namespace {

class SongSelectionTest : public MusicTest {
  protected:
    SongSelectionTest() {
        // The tempi all differ, so the clock's tempo alone shows which song was picked.
        const float tempi[] = {96, 120, 144};
        for (int i = 0; i < 3; ++i) {
            auto sheet = std::make_unique<LyricManager>();
            sheet->fileAsset = TextAsset::FromText("sheet", "line of song " + std::to_string(i));
            auto song = std::make_unique<SongInfo>();
            song->songName = "Song " + std::to_string(i);
            song->tempo = tempi[i];
            song->clip = Tone(220.0f * float(i + 1), 5);
            // A plain pointer to the sheet stays good when the unique_ptr moves into the vector,
            // because the sheet itself does not move.
            song->lyrics = sheet.get();
            sheets.push_back(std::move(sheet));
            songs.push_back(std::move(song));
        }
    }
    /// A game scene's music objects, authored as a scene builds them.
    void BuildScene() {
        // Each call loads a new scene and overwrites the pointers below, so pointers read from an
        // earlier scene must not be kept.
        LoadFirst("Game", [this] {
            GameObject* clockObject = GameObject::Create("Clock");
            clock = clockObject->AddComponent<MusicTiming>();
            spawner = GameObject::Create("Lyrics")->AddComponent<LyricSpawner>();
            GameObject* music = GameObject::Create("Music");
            source = music->AddComponent<AudioSource>();
            // With playOnAwake off, a source that plays was started by the randomizer.
            source->playOnAwake = false;
            randomizer = music->AddComponent<MusicRandomizer>();
            for (auto& s : songs)
                randomizer->songs.push_back(s.get());
            randomizer->lyricSpawner = spawner;
            randomizer->timing = clock;
        });
    }

    // Declared before songs, so the sheets are destroyed after the songs that point to them.
    std::vector<std::unique_ptr<LyricManager>> sheets;
    std::vector<std::unique_ptr<SongInfo>> songs;
    MusicTiming* clock = nullptr;
    LyricSpawner* spawner = nullptr;
    AudioSource* source = nullptr;
    MusicRandomizer* randomizer = nullptr;
};

TEST_F(SongSelectionTest, PlaysTheChosenSongWithItsSheetAndTempo) {
    MusicRandomizer::loadedSong = 2;
    BuildScene();
    // All in place when the scene is created, before any first frame.
    EXPECT_EQ(source->clip, songs[2]->clip);
    EXPECT_EQ(spawner->lyrics.get(), sheets[2].get());
    EXPECT_EQ(clock->tempo, 144.0f);
    EXPECT_EQ(MusicTiming::Main.get(), clock);
    // A bar is four beats of 60 / 144 s, so 240 / 144, about 1.67 s.
    EXPECT_FLOAT_EQ(MusicTiming::SecPerBar(), 240.0f / 144.0f);
    EXPECT_TRUE(source->isPlaying());
    Frames(2);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->timeSamples(), 0);
}

TEST_F(SongSelectionTest, TheSongsBarLinesFallOnTheClocksBarLines) {
    Frames(37);  // the audio clock runs on before the game scene: 29600 frames, not a bar
    MusicRandomizer::loadedSong = 2;  // 144 beats a minute: a bar is 80000 frames
    BuildScene();
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        // The clock is in seconds as a double; rounding gives back the whole sample frame, where
        // cutting off could land one frame short and break the exact remainder below.
        const auto mixed = static_cast<int64_t>(std::llround(AudioSettings::dspTime() * 48000));
        // The song's frame 0 (and so each of its bar lines) sits on a whole bar of the clock.
        ASSERT_EQ((mixed - source->timeSamples()) % 80000, 0) << "frame " << i;
    }
    // The song joins the running bar partway in. Held back until the bar line at 80000 it would
    // have played only about 21600 frames by now, as the clock stands near 29600 + 90 x 800 =
    // 101600.
    EXPECT_GT(source->timeSamples(), 29600);
}

TEST_F(SongSelectionTest, AnOutOfRangeChoicePlaysARandomSong) {
    std::vector<int> seen(3, 0);
    for (uint32_t seed = 0; seed < 12; ++seed) {
        Random::InitState(seed);
        // One past the last index, far past it, and negative; over 12 seeds that makes 36 scenes
        // for the three songs.
        for (int choice : {3, 40, -1}) {
            MusicRandomizer::loadedSong = choice;
            BuildScene();
            int played = -1;
            for (int i = 0; i < 3; ++i)
                if (source->clip == songs[size_t(i)]->clip) played = i;
            // Whatever was drawn must be one of the three songs, and tempo and sheet must come
            // from that same song.
            ASSERT_GE(played, 0);
            EXPECT_EQ(clock->tempo, songs[size_t(played)]->tempo);
            EXPECT_EQ(spawner->lyrics.get(), sheets[size_t(played)].get());
            ++seen[size_t(played)];
        }
    }
    for (int count : seen)
        EXPECT_GT(count, 0) << "every song can be drawn";
    EXPECT_EQ(MusicRandomizer::loadedSong, -1) << "the choice itself is left as it was";
}

// The song runs on silently, so turning song mode back on brings it in at its current place in the
// bar, not from the start.
TEST_F(SongSelectionTest, SongModeMutesTheSongButKeepsItPlaying) {
    GameData::songModeOn = false;
    BuildScene();
    Frames(1);
    EXPECT_TRUE(source->mute);
    EXPECT_EQ(source->volume, 0.0f);
    EXPECT_TRUE(source->isPlaying());
    GameData::songModeOn = true;
    Frames(1);
    EXPECT_FALSE(source->mute);
    EXPECT_EQ(source->volume, 1.0f);
}

TEST_F(SongSelectionTest, HandlerPlaysItsFixedClip) {
    GameData::songModeOn = false;
    GameObject* o = GameObject::Create("Menu music");
    o->SetActive(false);
    AudioSource* src = o->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->clip = Tone(330, 5);
    auto* handler = o->AddComponent<MusicHandler>();
    o->SetActive(true);
    // Activation alone does not start the clip; the handler does so by the end of the first frame.
    EXPECT_FALSE(src->isPlaying());
    Frames(1);
    // The test never assigns src: the handler finds the AudioSource on its own object.
    EXPECT_EQ(handler->src.get(), src);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(src->mute);
    EXPECT_EQ(src->volume, 0.0f);
}

}  // namespace
