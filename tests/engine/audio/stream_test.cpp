#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_stream.h"
#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "tests/engine/audio/audio_test_util.h"

using namespace audio_test;

namespace {

// A file of its own in the temporary folder, removed afterwards.
struct TempWav {
    explicit TempWav(const std::string& name, const std::string& bytes)
        : path((std::filesystem::temp_directory_path() /
                ("la_stream_" + std::to_string(::getpid()) + "_" + name + ".wav"))
                   .string()) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    ~TempWav() { std::filesystem::remove(path); }
    std::string path;
};

// A tone with noise on it, so that every sample differs from its neighbours.
std::vector<double> Music(int frames, int channels) {
    std::vector<double> s;
    uint32_t state = 99;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            state = state * 1664525u + 1013904223u;
            const double noise = static_cast<double>(state >> 8) / 16777216.0 - 0.5;
            s.push_back(0.6 * std::sin(2 * kPi * (220 + 110 * c) * i / 48000.0) + 0.3 * noise);
        }
    }
    return s;
}

uint64_t Fnv(uint64_t hash, const float* values, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    }
    return hash;
}

// One mixer playing one clip, mixed in uneven pieces as the audio module does.
struct Player {
    Player() {
        mixer.SetSingleThreaded(true);
        source = mixer.OpenSource();
    }
    void Mix(int frames) {
        out.resize(2 * size_t(frames));
        mixer.FillStreams();
        mixer.Mix(out.data(), frames);
        mixer.Collect();
        hash = Fnv(hash, out.data(), out.size());
    }
    Mixer mixer;
    int source = -1;
    std::vector<float> out;
    uint64_t hash = 14695981039346656037ull;
};

// What a streamed clip plays is what the decoder gives for the same file, sample for sample:
// at a grid start part-way into the clip, across the stream's ring and the clip's loop, after
// a pause, and to the end of a clip that does not loop.
TEST(StreamTest, PlaysTheDecodersSamplesExactly) {
    struct Case {
        const char* name;
        int channels;
        int frames;
    };
    const Case cases[] = {{"stereo", 2, 100000 + 77}, {"mono", 1, 70001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWav file(c.name, WavBytes(Music(c.frames, c.channels), c.channels, 48000, 16));
        ClipLoad decoded = AudioClip::Load(file.path);
        ClipLoad streamed = AudioClip::Stream(file.path);
        ASSERT_TRUE(decoded.ok() && streamed.ok());
        ASSERT_TRUE(streamed.clip.streamed());
        EXPECT_TRUE(streamed.clip.data().empty());
        EXPECT_EQ(streamed.clip.samples(), decoded.clip.samples());
        EXPECT_EQ(streamed.clip.channels(), c.channels);

        Player a, b;
        for (Player* p : {&a, &b}) {
            p->Mix(1000);
            p->mixer.SetParams(p->source, 0.8f, 0.3f, false, true);
            const AudioClip& clip = p == &a ? decoded.clip : streamed.clip;
            ASSERT_TRUE(p->mixer.Play(p->source, clip, true, 1, 12345.5));
        }
        const int pieces[] = {800, 1023, 4096, 65536, 17, 30000};
        for (int i = 0; i < 24; ++i) {
            for (Player* p : {&a, &b}) {
                if (i == 9) p->mixer.SetPaused(p->source, true);
                if (i == 11) p->mixer.SetPaused(p->source, false);
                if (i == 16) p->mixer.SetParams(p->source, 0.8f, 0.3f, false, false);
                p->Mix(pieces[i % 6]);
            }
            ASSERT_EQ(a.hash, b.hash) << "piece " << i;
            ASSERT_EQ(a.mixer.MainPosition(a.source), b.mixer.MainPosition(b.source));
            ASSERT_EQ(a.mixer.HasVoices(a.source), b.mixer.HasVoices(b.source));
        }
        EXPECT_FALSE(b.mixer.HasVoices(b.source));  // it ran out once it stopped looping
        EXPECT_EQ(b.mixer.starvedFrames(), 0u);
    }
}

// The same over one of the game's songs, whole, when the build has made them.
TEST(StreamTest, PlaysASongAsTheDecoderDoes) {
    const std::string path = Assets::Path("songs/glass_harbour.wav");
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "songs not generated";
    ClipLoad decoded = AudioClip::Load(path);
    ClipLoad streamed = AudioClip::Stream(path);
    ASSERT_TRUE(decoded.ok() && streamed.ok() && streamed.clip.streamed());
    Player a, b;
    ASSERT_TRUE(a.mixer.Play(a.source, decoded.clip, true, 1));
    ASSERT_TRUE(b.mixer.Play(b.source, streamed.clip, true, 1));
    while (a.mixer.HasVoices(a.source)) {
        a.Mix(48000);
        b.Mix(48000);
    }
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_FALSE(b.mixer.HasVoices(b.source));
    EXPECT_EQ(b.mixer.starvedFrames(), 0u);
}

// A stream that is not read ahead in time plays silence for the frames it lacks and counts
// them; it keeps its place, so once read again it plays the right samples, never stale ones.
TEST(StreamTest, StarvedStreamIsSilentAndCounted) {
    const int frames = 3 * ClipStream::kRingFrames;
    TempWav file("starved", WavBytes(Music(frames, 2), 2, 48000, 16));
    ClipLoad decoded = AudioClip::Load(file.path);
    ClipLoad streamed = AudioClip::Stream(file.path);
    ASSERT_TRUE(decoded.ok() && streamed.ok());

    Player reference;
    ASSERT_TRUE(reference.mixer.Play(reference.source, decoded.clip, true, 1));
    Mixer mixer;  // as with a device: nothing reads the stream unless asked
    const int source = mixer.OpenSource();
    ASSERT_TRUE(mixer.Play(source, streamed.clip, true, 1));
    const int ahead = ClipStream::kRingFrames;  // what `Play` read
    const int starved = 5000;
    std::vector<float> out(2 * size_t(ahead + starved));
    mixer.Mix(out.data(), ahead + starved);
    reference.Mix(ahead + starved);
    for (size_t i = 0; i < 2 * size_t(ahead); ++i)
        ASSERT_EQ(out[i], reference.out[i]) << "sample " << i;
    for (size_t i = 2 * size_t(ahead); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f) << "sample " << i;
    EXPECT_EQ(mixer.starvedFrames(), uint64_t(starved));
    EXPECT_EQ(mixer.MainPosition(source), ahead + starved);

    mixer.FillStreams();
    mixer.Mix(out.data(), 1000);
    reference.Mix(1000);
    for (size_t i = 0; i < 2 * 1000; ++i)
        ASSERT_EQ(out[i], reference.out[i]) << "sample " << i;
    EXPECT_EQ(mixer.starvedFrames(), uint64_t(starved));
}

// A stream read from where the mixer was expected to start it follows the mixer wherever it
// does start: a little later, past the ring, or back across the clip's end.
TEST(StreamTest, SkipsToWhereTheMixerStartsIt) {
    const int frames = 2 * ClipStream::kRingFrames + 333;
    TempWav file("skip", WavBytes(Music(frames, 2), 2, 48000, 16));
    ClipLoad decoded = AudioClip::Load(file.path);
    ClipLoad streamed = AudioClip::Stream(file.path);
    ASSERT_TRUE(decoded.ok() && streamed.ok());
    const std::span<const float> want = decoded.clip.data();
    const int64_t first = 1000;
    for (int64_t skip :
         {int64_t(0), int64_t(100), int64_t(ClipStream::kRingFrames + 5), int64_t(frames - 1010)}) {
        SCOPED_TRACE(skip);
        ClipStream stream(streamed.clip.shared(), first);
        stream.Fill();
        stream.Skip(skip);
        stream.Fill();
        std::vector<float> got(2 * 256);
        ASSERT_EQ(stream.Take(got.data(), 256), 0);
        for (int i = 0; i < 256; ++i) {
            const int64_t at = (first + skip + i) % frames;
            ASSERT_EQ(got[2 * size_t(i)], want[2 * size_t(at)]) << "frame " << i;
            ASSERT_EQ(got[2 * size_t(i) + 1], want[2 * size_t(at) + 1]) << "frame " << i;
        }
    }
}

// A file cut short while it streams: the missing part is silence, and one log line says so.
TEST(StreamTest, FileCutShortWhileStreamingIsSilentAndLoggedOnce) {
    Log::SetEcho(false, false);
    Log::Clear();
    const int frames = 2 * ClipStream::kRingFrames;
    TempWav file("cut", WavBytes(Music(frames, 1), 1, 48000, 16));
    ClipLoad streamed = AudioClip::Stream(file.path);
    ASSERT_TRUE(streamed.ok());
    Player p;
    ASSERT_TRUE(p.mixer.Play(p.source, streamed.clip, true, 1));
    std::filesystem::resize_file(file.path, 44 + 2 * 1000);  // header and 1000 frames
    p.Mix(ClipStream::kRingFrames);                          // read before the cut
    EXPECT_EQ(Log::ErrorCount(), 0);
    for (int i = 0; i < 4; ++i)
        p.Mix(ClipStream::kRingFrames / 4);
    for (float x : p.out)
        ASSERT_EQ(x, 0.0f);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains(file.path));
}

// Only 16-bit files at the output rate stream; others decode whole, and failures are reported
// to the caller, not logged (streams may be opened off the main thread).
TEST(StreamTest, OtherFilesDecodeWholeAndErrorsAreNotLogged) {
    Log::SetEcho(false, false);
    Log::Clear();
    struct Case {
        const char* name;
        std::string bytes;
        bool ok;
    };
    const Case cases[] = {
        {"rate", WavBytes(Sine(440, 44100, 4410), 1, 44100, 16), true},
        {"float", WavBytes(Sine(440, 48000, 4800), 1, 48000, 32, 3), true},
        {"pcm24", WavBytes(Sine(440, 48000, 4800), 2, 48000, 24), true},
        {"damaged", std::string("RIFF\x04\x00\x00\x00WAVE", 12), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempWav file(c.name, c.bytes);
        ClipLoad load = AudioClip::Stream(file.path);
        EXPECT_EQ(load.ok(), c.ok) << load.error;
        EXPECT_FALSE(load.clip.streamed());
        EXPECT_EQ(load.clip.empty(), !c.ok);
        if (!c.ok) {
            EXPECT_NE(load.error.find(file.path), std::string::npos);
        }
    }
    ClipLoad missing = AudioClip::Stream("/nonexistent/song.wav");
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(Log::ErrorCount(), 0);
}

// A source that goes idle writes no history, yet reads as silence for its idle time, also
// when it plays again after more than the history holds.
TEST(StreamTest, IdleSourcesReadAsSilence) {
    Player p;
    const AudioClip half = AudioClip::Create("half", std::vector<float>(1000, 0.5f), 1, 48000);
    const AudioClip quarter =
        AudioClip::Create("quarter", std::vector<float>(1000, 0.25f), 1, 48000);
    ASSERT_TRUE(p.mixer.Play(p.source, half, true, 1));
    p.Mix(3000);
    ASSERT_TRUE(p.mixer.Play(p.source, half, true, 1));
    p.Mix(500);
    std::vector<float> h(3500);
    p.mixer.ReadHistory(p.source, h.data(), 3500);
    for (int i = 0; i < 3500; ++i)
        ASSERT_EQ(h[size_t(i)], i < 1000 || i >= 3000 ? 0.5f : 0.0f) << "frame " << i;

    p.Mix(Mixer::kHistoryLength + 1000);  // idle for longer than the history
    ASSERT_TRUE(p.mixer.Play(p.source, quarter, true, 1));
    p.Mix(1000);
    std::vector<float> recent(Mixer::kMaxReadLength);
    p.mixer.ReadHistory(p.source, recent.data(), Mixer::kMaxReadLength);
    for (int i = 0; i < Mixer::kMaxReadLength; ++i)
        ASSERT_EQ(recent[size_t(i)], i >= Mixer::kMaxReadLength - 1000 ? 0.25f : 0.0f)
            << "frame " << i;

    // A read of what is heard ends the output latency earlier: here 600 of the 1000 frames.
    p.mixer.ReadHistory(p.source, recent.data(), 2000, 400);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(recent[size_t(i)], i >= 1400 ? 0.25f : 0.0f) << "frame " << i;
}

}  // namespace
