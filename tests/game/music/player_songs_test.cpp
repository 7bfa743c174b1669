#include "game/music/player_songs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/audio/audio_file_reader.h"
#include "engine/platform/files.h"
#include "game/music/song_file_analysis.h"
#include "tests/engine/audio/audio_test_util.h"
#include "tests/game/core/game_fixture.h"
#include "tests/game/music/drum_track.h"

namespace fs = std::filesystem;

namespace {

class PlayerSongsTest : public GameTest {
  protected:
    PlayerSongsTest() : outside(dir / "outside") { fs::create_directories(outside); }

    // A rock beat at 100 beats a minute whose first bar line is 0.9 s in, at 44.1 kHz.
    std::string DrumSong(const std::string& name) {
        DrumTrack d(44100, 20);
        const double beat = 0.6;
        for (int b = 0; 0.9 + b * beat < 19; ++b) {
            const double t = 0.9 + b * beat;
            d.Hit(b % 2 ? Drum::SNARE : Drum::KICK, t, b % 4 == 0 ? 1.3f : 1.0f);
            d.Hit(Drum::HAT, t + beat / 2, 0.5f);
        }
        std::vector<double> samples(d.samples().begin(), d.samples().end());
        return Write(name, audio_test::WavBytes(samples, 1, 44100, 16));
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (outside / name).string();
        EXPECT_TRUE(Files::WriteAtomic(path, bytes));
        return path;
    }
    // Every file in the data folder's songs, with its size.
    std::set<std::string> Stored() const {
        std::set<std::string> files;
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(dir / "songs", ec))
            files.insert(e.path().string() + " " +
                         std::to_string(e.is_regular_file() ? e.file_size() : 0));
        return files;
    }

    fs::path outside;
};

// A song goes in once, with its lyrics, plays from its first bar line on whole bars, and goes
// away with everything it brought.
TEST_F(PlayerSongsTest, AddsAnalysesListsAndRemovesASong) {
    const std::string song = DrumSong("Rock Beat.wav");
    Write("Rock Beat.lrc", "[00:01.00]hello\n");
    const PlayerSongs::AddResult r = PlayerSongs::Add(song);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.alreadyAdded);
    EXPECT_EQ(r.song.title, "Rock Beat");
    EXPECT_NEAR(r.song.beat.bpm, 100, 0.5);
    EXPECT_NEAR(r.song.beat.downbeatSeconds, 0.9, 0.03);
    // 0.9 s of the first bar's 2.4 s went before the song: 1.5 s of silence fills it.
    EXPECT_NEAR(r.song.padSeconds, 1.5, 0.03);
    EXPECT_TRUE(fs::exists(dir / "songs" / "Rock Beat.wav"));
    EXPECT_TRUE(fs::exists(dir / "songs" / "Rock Beat.lrc"));

    // The playable copy: 48 kHz, and its first bar line is a whole bar from its first sample.
    const SongFileAnalysis played = AnalyseSongFile(PlayerSongs::AudioPath(r.song));
    ASSERT_TRUE(played.ok()) << played.error;
    EXPECT_EQ(played.rate, 48000);
    EXPECT_NEAR(played.beat.bpm, 100, 0.5);
    EXPECT_NEAR(std::remainder(played.beat.downbeatSeconds, 2.4), 0, 0.03);

    const std::vector<PlayerSongs::Song> listed = PlayerSongs::List();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, r.song.id);
    EXPECT_EQ(listed[0].source, "Rock Beat.wav");
    EXPECT_NEAR(listed[0].beat.bpm, r.song.beat.bpm, 1e-3);
    EXPECT_EQ(listed[0].beat.beats.size(), r.song.beat.beats.size());

    // The same bytes again, under another name: already there, nothing new stored.
    const std::set<std::string> before = Stored();
    fs::copy_file(song, outside / "copy.wav");
    const PlayerSongs::AddResult again = PlayerSongs::Add((outside / "copy.wav").string());
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(again.alreadyAdded);
    EXPECT_EQ(Stored(), before);

    // A corrected tempo keeps the copy's bar lines on whole bars from its first sample.
    for (double factor : {2.0, 0.5, 0.5, 0.5, 2.0}) {
        ASSERT_TRUE(PlayerSongs::ScaleTempo(r.song.id, factor));
        const PlayerSongs::Song s = PlayerSongs::List()[0];
        const double bar = 4 * 60 / s.beat.bpm;
        const double bars = (s.padSeconds + s.beat.downbeatSeconds) / bar;
        EXPECT_NEAR(bars, std::round(bars), 1e-3) << s.beat.bpm;
        EXPECT_GE(s.beat.downbeatSeconds, 0);
        EXPECT_LT(s.beat.downbeatSeconds, bar);
    }
    EXPECT_NEAR(PlayerSongs::List()[0].beat.bpm, 50, 0.3);
    EXPECT_FALSE(PlayerSongs::ScaleTempo(r.song.id, 3));

    EXPECT_TRUE(PlayerSongs::Remove(r.song.id));
    EXPECT_TRUE(PlayerSongs::List().empty());
    EXPECT_FALSE(fs::exists(dir / "songs" / "Rock Beat.wav"));
    EXPECT_FALSE(fs::exists(dir / "songs" / "Rock Beat.lrc"));
    EXPECT_FALSE(fs::exists(PlayerSongs::AudioPath(r.song)));
    EXPECT_FALSE(PlayerSongs::Remove(r.song.id));
    EXPECT_FALSE(PlayerSongs::Remove("../../playerInfo"));
}

TEST_F(PlayerSongsTest, RefusesBadFilesAndStoresNothing) {
    EXPECT_FALSE(PlayerSongs::Add(Write("first.wav", "not a song")).ok());
    EXPECT_FALSE(fs::exists(dir / "songs")) << "not even the folder";
    ASSERT_TRUE(PlayerSongs::Add(DrumSong("kept.wav")).ok());
    const std::set<std::string> before = Stored();
    const std::string wav = audio_test::WavBytes(audio_test::Sine(440, 8000, 8000), 1, 8000, 16);
    // Fifteen minutes and a second at the lowest rate: small, but too long.
    const std::string tooLong =
        Write("long.wav",
              audio_test::WavBytes(std::vector<double>(1000 * (15 * 60 + 1), 0.1), 1, 1000, 8));
    const struct {
        const char* label;
        std::string path;
        const char* says;
    } cases[] = {
        {"not sound", Write("notes.flac", "my shopping list"), "is not a sound file"},
        {"damaged", Write("cut.wav", wav.substr(0, 200)), "truncated"},
        {"empty", Write("empty.ogg", ""), "is empty"},
        {"too long", tooLong, "longer than 15 minutes"},
        {"missing", (outside / "nothing.wav").string(), "cannot be read"},
        {"folder", outside.string(), "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PlayerSongs::AddResult r = PlayerSongs::Add(c.path);
        EXPECT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
        EXPECT_EQ(Stored(), before);
    }
    EXPECT_EQ(PlayerSongs::List().size(), 1u);
}

// Files put in the folder by hand are analysed once; a bad one is one line each time.
TEST_F(PlayerSongsTest, AddsFilesPutInTheFolderByHand) {
    fs::create_directories(dir / "songs");
    fs::copy_file(DrumSong("by hand.wav"), dir / "songs" / "by hand.wav");
    ASSERT_TRUE(Files::WriteAtomic((dir / "songs" / "broken.ogg").string(), "OggS broken"));
    ASSERT_TRUE(Files::WriteAtomic((dir / "songs" / "by hand.lrc").string(), "[00:01]x\n"));
    std::vector<std::string> errors = PlayerSongs::AddNewFiles();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken.ogg"), std::string::npos);
    ASSERT_EQ(PlayerSongs::List().size(), 1u);
    EXPECT_EQ(PlayerSongs::List()[0].source, "by hand.wav");
    EXPECT_EQ(PlayerSongs::List()[0].title, "by hand");

    const std::set<std::string> before = Stored();
    errors = PlayerSongs::AddNewFiles();
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(Stored(), before);
    EXPECT_EQ(PlayerSongs::List().size(), 1u);
}

// A song added from elsewhere is known at the next start by its copy in `songs/`; one whose
// time changed (touched, or restored by the browser's storage) is hashed once more, then known.
TEST_F(PlayerSongsTest, AnAddedSongIsNotNewAtTheNextStart) {
    const std::string song = DrumSong("from elsewhere.wav");
    fs::last_write_time(song, fs::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    ASSERT_TRUE(PlayerSongs::Add(song).ok());
    EXPECT_TRUE(PlayerSongs::NewFiles().empty());

    const fs::path copy = dir / "songs" / "from elsewhere.wav";
    fs::last_write_time(copy, fs::last_write_time(copy) + std::chrono::hours(1));
    ASSERT_EQ(PlayerSongs::NewFiles().size(), 1u);
    const PlayerSongs::AddResult again = PlayerSongs::Add(PlayerSongs::NewFiles()[0]);
    EXPECT_TRUE(again.ok() && again.alreadyAdded);
    EXPECT_TRUE(PlayerSongs::NewFiles().empty());
    EXPECT_EQ(PlayerSongs::List().size(), 1u);
}

// Added a piece a step, as Home adds a song over frames: the progress rises to 1 and the
// stored files are those of an add at once, byte for byte. An add dropped halfway (the game
// closed) leaves nothing stored, and a file refused halfway stores nothing either.
TEST_F(PlayerSongsTest, AddedInStepsStoresWhatAnAddAtOnceDoes) {
    const std::string song = DrumSong("steps.wav");
    Write("steps.lrc", "[00:01.00]hello\n");
    const auto contents = [&](const PlayerSongs::Song& s) {
        std::map<std::string, std::string> files;
        for (const std::string& f :
             {PlayerSongs::AudioPath(s), (dir / "songs" / "analysed" / (s.id + ".song")).string(),
              (dir / "songs" / "steps.wav").string(), PlayerSongs::LyricsPath(s)})
            files[f] = Files::ReadAll(f, 64 << 20).value_or("missing");
        return files;
    };

    PlayerSongs::Adding adding(song);
    std::vector<double> progress{adding.progress()};
    int steps = 0;
    while (!adding.Step(0)) {
        progress.push_back(adding.progress());
        ASSERT_LT(++steps, 10000);
        if (steps == 40) {
            EXPECT_TRUE(PlayerSongs::List().empty()) << "listed only when done";
        }
    }
    ASSERT_TRUE(adding.result().ok()) << adding.result().error;
    EXPECT_GT(steps, 20) << "a piece a step";
    EXPECT_EQ(progress.front(), 0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress[progress.size() / 2], 0.2);
    EXPECT_LT(progress[progress.size() / 2], 0.8);
    EXPECT_EQ(adding.progress(), 1);
    const auto stepped = contents(adding.result().song);
    for (const auto& [file, bytes] : stepped)
        EXPECT_NE(bytes, "missing") << file;

    ASSERT_TRUE(PlayerSongs::Remove(adding.result().song.id));
    const PlayerSongs::AddResult once = PlayerSongs::Add(song);
    ASSERT_TRUE(once.ok()) << once.error;
    EXPECT_EQ(contents(once.song), stepped);
    ASSERT_TRUE(PlayerSongs::Remove(once.song.id));

    const std::set<std::string> empty = Stored();
    for (int stepsTaken : {1, 30, 150}) {
        SCOPED_TRACE(stepsTaken);
        {
            PlayerSongs::Adding dropped(song);
            for (int i = 0; i < stepsTaken && !dropped.done(); ++i)
                dropped.Step(0);
            ASSERT_FALSE(dropped.done());
        }
        EXPECT_EQ(Stored(), empty);
    }

    // A damaged file: refused, nothing stored, the refusal kept for the panel.
    const std::string whole = *Files::ReadAll(song, 64 << 20);
    std::string cut = whole.substr(0, whole.size() / 2);
    const std::string cutPath = Write("cut.wav", cut);
    PlayerSongs::Adding damaged(cutPath);
    while (!damaged.Step(0)) {
    }
    EXPECT_NE(damaged.result().error.find("truncated"), std::string::npos)
        << damaged.result().error;
    EXPECT_EQ(PlayerSongs::LastRefusal(), damaged.result().error);
    EXPECT_EQ(Stored(), empty);
}

// The `.song` file names the song's file in `songs/`: a name it cannot hold exactly (a tab
// would read back as a space, a NUL cut the path short) is damage, and a song file named so
// is stored under a plain name, so that it reads back and is removed with its song.
TEST_F(PlayerSongsTest, SongFilesNameOnlyPlainFilesInTheFolder) {
    const std::string good = "source\tx.wav\nbpm\t120\n";
    const struct {
        std::string text;
        bool read;
    } cases[] = {
        {good, true},
        {"bpm\t120\n", false},
        {"source\tx.wav\n", false},
        {"source\t../x.wav\nbpm\t120\n", false},
        {"source\t..\nbpm\t120\n", false},
        {std::string("source\tx") + '\0' + ".wav\nbpm\t120\n", false},
        {"source\tx\r\nbpm\t120\n", false},
        {"source\tx\tb.wav\nbpm\t120\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerSongs::ParseSongFile("0123456789abcdef", c.text).has_value(), c.read)
            << c.text;

    const PlayerSongs::AddResult r = PlayerSongs::Add(DrumSong("tab\there.wav"));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.song.source, "tab here.wav");
    ASSERT_EQ(PlayerSongs::List().size(), 1u);
    EXPECT_EQ(PlayerSongs::List()[0].source, "tab here.wav");
    EXPECT_TRUE(fs::exists(dir / "songs" / "tab here.wav"));
    EXPECT_TRUE(PlayerSongs::Remove(r.song.id));
    EXPECT_FALSE(fs::exists(dir / "songs" / "tab here.wav"));
}

}  // namespace
