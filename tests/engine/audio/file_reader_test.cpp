/*
 * Checks the reader that takes sound files in pieces: the tests write WAV files to a temporary
 * folder or use fixtures in other formats, open them, read to the end and measure the tones. Title
 * and artist tags are checked along the way, including tags with wrong sizes, which must not stop
 * the sound from being read. Files that are damaged or are no sound at all must give a fitting
 * error, either on opening or while reading.
 */
#include "engine/audio/audio_file_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/files.h"
#include "tests/engine/audio/audio_test_util.h"

using namespace audio_test;

namespace {

// The process id in the folder name keeps test runs at the same time apart. Only the folder is
// created, so the path can also stand for a missing file.
std::string TempPath(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("la_file_reader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Returns the path so that a call can sit right inside a table of cases. Writing the same name
// again replaces the file, as the tag test does with info.wav.
std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = TempPath(name);
    EXPECT_TRUE(Files::WriteAtomic(path, bytes));
    return path;
}

// Everything in the file, in pieces of `piece` frames.
std::vector<float> ReadAll(AudioFileReader& r, int64_t piece, bool& damaged) {
    // Read counts in frames, so the buffer needs room for piece times the channel count.
    std::vector<float> all, buffer(size_t(piece * r.channels()));
    damaged = false;
    for (;;) {
        const int64_t n = r.Read(buffer.data(), piece);
        // A negative count means damage and zero means the end. What was read before the damage is
        // still returned.
        if (n < 0) {
            damaged = true;
            break;
        }
        if (n == 0) break;
        all.insert(all.end(), buffer.begin(), buffer.begin() + n * r.channels());
    }
    return all;
}

// Lowest byte first, as RIFF sizes are stored: 800 (0x320) gives the bytes 20 03 00 00 in hex. The
// braces build the string from four characters, so zero bytes do not cut it short.
std::string Le32Bytes(size_t v) {
    return {char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff)};
}

// A RIFF chunk, padded to an even length.
std::string Chunk(const std::string& id, const std::string& body) {
    // The size leaves out the padding byte: a body of "odd" is recorded as 3 but makes a chunk of
    // 4 + 4 + 3 + 1 = 12 bytes.
    return id + Le32Bytes(body.size()) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}

// `wav` with `chunk` put after its format chunk, as our page's picker writes its tags.
std::string WithChunk(const std::string& wav, const std::string& chunk) {
    // 36 is where the format chunk ends in a plain PCM file from WavBytes (12 + 8 + 16); an
    // extensible header is longer and would be split. The RIFF size must then grow as well, and it
    // does not count the file's first 8 bytes.
    std::string out = wav.substr(0, 36) + chunk + wav.substr(36);
    return out.replace(4, 4, Le32Bytes(out.size() - 8));
}

// The tagged files all carry the same title and artist, so a flag is enough. A mono file's second
// frequency is not used.
struct FormatCase {
    const char* label;
    std::string path;
    int rate, channels;
    double seconds;
    double freq[2];    // each channel's tone
    double tolerance;  // of the tone's amplitude, 0.5
    bool tagged;
};

TEST(AudioFileReader, ReadsEachFormatInPieces) {
    const std::string tone = WavBytes(Sine(440, 22050, 22050 / 2, 0.5, 2), 2, 22050, 24);
    const std::string wav = Write("tone.wav", tone);
    // The title is 11 bytes long in UTF-8, so its chunk is padded and the artist's is found only
    // if the padding is skipped.
    const std::string tagged = Write(
        "tagged.wav", WithChunk(tone, Chunk("LIST", "INFO" + Chunk("INAM", "Tone \xC3\x89tude") +
                                                        Chunk("IART", "Our Own"))));
    const FormatCase cases[] = {
        {"WAV, 24-bit stereo", wav, 22050, 2, 0.5, {440, 440}, 0.01, false},
        {"WAV with a LIST INFO chunk", tagged, 22050, 2, 0.5, {440, 440}, 0.01, true},
        {"Ogg Vorbis",
         DataFile("sine_500_1500_stereo_44k.ogg"),
         44100,
         2,
         0.4,
         {500, 1500},
         0.05,
         false},
        {"FLAC", DataFile("sine_500_1500_stereo_44k.flac"), 44100, 2, 0.1, {500, 1500}, 0.01, true},
        // The encoder is lossy and adds its own lead-in: the tone is measured past it.
        {"Ogg Opus", DataFile("sine_440_mono_48k.opus"), 48000, 1, 0.5, {440, 440}, 0.08, true},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        auto r = AudioFileReader::Open(c.path, error);
        ASSERT_TRUE(r) << error;
        // The reader keeps the file's own rate, unlike AudioClip::Decode, which converts to 48
        // kHz.
        EXPECT_EQ(r->rate(), c.rate);
        EXPECT_EQ(r->channels(), c.channels);
        EXPECT_EQ(r->title(), c.tagged ? "Tone \xC3\x89tude" : "");
        EXPECT_EQ(r->artist(), c.tagged ? "Our Own" : "");
        bool damaged = false;
        const std::vector<float> s = ReadAll(*r, 1000, damaged);
        EXPECT_FALSE(damaged) << r->error();
        const int frames = int(s.size()) / c.channels;
        // Allows a fiftieth of a second either way, 960 frames at 48 kHz, for formats whose
        // encoder adds frames.
        EXPECT_NEAR(frames, c.seconds * c.rate, 0.02 * c.rate);
        // Whole periods of both tones from a tenth of the way in.
        const int from = frames / 10, count = frames / 2;
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(ToneAmplitude(s.data() + from * c.channels, count, c.channels, ch,
                                      c.freq[ch], c.rate),
                        0.5, c.tolerance)
                << "channel " << ch;
    }
}

// Repeats whole strings, so a character of two bytes stays in one piece, which the fill
// constructor of std::string cannot do.
std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += s;
    return out;
}

// A WAV file's INFO tags as other tools write them, and INFO chunks that lie about their size:
// the sound is read all the same.
TEST(AudioFileReader, ReadsTheTitleOfAWavFileFromItsInfoTags) {
    const std::string tone = WavBytes(Sine(440, 8000, 800), 1, 8000, 16);
    struct Case {
        const char* label;
        std::string list;  // the LIST chunk's body
        std::string title;
        std::string artist;
    };
    // The last row shows the 256-byte limit at work: one "a" and 127 two-byte characters make 255
    // bytes, and a further character would be split at 256, so it is left out. In the row with the
    // overlong tag, the two 0xff bytes become the top half of the size.
    const Case cases[] = {
        {"Latin-1, padded with NULs and spaces",
         "INFO" + Chunk("INAM", std::string("Caf\xE9 ", 5) + std::string(3, '\0')) +
             Chunk("IART", "Ana"),
         "Caf\xC3\xA9", "Ana"},
        {"an odd-sized tag before the title, a control character in it",
         "INFO" + Chunk("ICMT", "odd") + Chunk("INAM", "Two\nLines"), "Two Lines", ""},
        {"a tag longer than its list", "INFO" + Chunk("INAM", "Lost").substr(0, 6) + "\xff\xff", "",
         ""},
        {"not an INFO list", "adtl" + Chunk("INAM", "Not a title"), "", ""},
        {"a huge title, cut", "INFO" + Chunk("INAM", std::string(5000, 'a')), std::string(256, 'a'),
         ""},
        {"a long UTF-8 title, cut between its characters",
         "INFO" + Chunk("INAM", "a" + Repeat("\xC3\xA9", 200)), "a" + Repeat("\xC3\xA9", 127), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        auto r =
            AudioFileReader::Open(Write("info.wav", WithChunk(tone, Chunk("LIST", c.list))), error);
        ASSERT_TRUE(r) << error;
        EXPECT_EQ(r->title(), c.title);
        EXPECT_EQ(r->artist(), c.artist);
        bool damaged = false;
        // The sound follows the LIST chunk, so getting all 800 frames shows that the tags did not
        // throw the reader off.
        EXPECT_EQ(ReadAll(*r, 1000, damaged).size(), 800u);
        EXPECT_FALSE(damaged);
    }
}

TEST(AudioFileReader, RefusesWhatIsNotSoundOrIsDamaged) {
    const std::string flac = Files::ReadAll(DataFile("sine_500_1500_stereo_44k.flac")).value();
    const std::string opus = Files::ReadAll(DataFile("sine_440_mono_48k.opus")).value();
    std::string flacBadFrames = flac;
    // Begins halfway so that the headers at the start stay intact and the damage falls in the
    // sound.
    for (size_t i = flac.size() / 2; i < flac.size(); i += 7)
        flacBadFrames[i] = char(flacBadFrames[i] ^ 0x5a);
    struct Bad {
        const char* label;
        std::string path;
        const char* says;  // at open, or when read
    };
    // In the last row, 4 + 22 bytes put 0xC8 at byte 26, the segment count: it claims 200 table
    // entries where only 30 bytes follow. The 20 bytes of FLAC end inside the stream info block.
    const Bad cases[] = {
        {"text", Write("notes.ogg", "these are not the songs you are looking for"), "not a sound"},
        {"empty", Write("empty.flac", ""), "empty"},
        {"missing", TempPath("missing.wav"), "cannot be read"},
        {"folder", std::filesystem::temp_directory_path().string(), "not a regular file"},
        {"WAV cut off",
         Write("cut.wav", WavBytes(Sine(440, 8000, 800), 1, 8000, 16).substr(0, 300)), "truncated"},
        {"FLAC without its stream info", Write("head.flac", flac.substr(0, 20)), "damaged"},
        {"FLAC with damaged frames", Write("frames.flac", flacBadFrames), "damaged"},
        {"Opus cut in its headers", Write("head.opus", opus.substr(0, 60)), "damaged"},
        // Its first page claims more segments than the file has bytes.
        {"Ogg page header cut off",
         Write("segments.ogg", "OggS" + std::string(22, '\0') + "\xC8" + std::string(30, 'x')),
         "not a sound file"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.label);
        std::string error;
        auto r = AudioFileReader::Open(c.path, error);
        // Damage may show only once the sound is read. An accepted file must then report it during
        // reading, and its message takes the place of the one from opening.
        if (r) {
            bool damaged = false;
            ReadAll(*r, 4096, damaged);
            EXPECT_TRUE(damaged);
            error = r->error();
        }
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

}  // namespace
