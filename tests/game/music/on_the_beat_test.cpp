#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/game/music/music_fixture.h"

namespace {

constexpr float kCentre = 0.70710678f;

// A song of `bars` bars (a fraction makes its last bar short) with one impulse on each of its
// bar lines, whole bars from its first sample; impulse k has height (k + 1) / 10.
AudioClip BarClicks(double barFrames, double bars) {
    std::vector<float> s(size_t(std::llround(bars * barFrames)), 0.0f);
    for (int k = 0; std::llround(k * barFrames) < int64_t(s.size()); ++k)
        s[size_t(std::llround(k * barFrames))] = float(k + 1) / 10;
    return AudioClip::Create("bar clicks", std::move(s), 1, 48000);
}

struct Heard {
    int64_t frame;  // output frame
    int bar;        // which of the song's bar lines
    int pauses;     // pauses begun before it was heard
};

class OnTheBeatTest : public MusicTest {
  protected:
    // Runs one frame and notes the song's bar lines heard in what it mixed.
    int pausesBegun = 0;

    void Frame(std::vector<Heard>& heard) {
        Frames(1);
        const std::vector<float>& mix = audio->lastMix();
        const auto end = std::llround(AudioSettings::dspTime() * 48000);
        const int64_t begin = end - int64_t(mix.size() / 2);
        for (size_t i = 0; i < mix.size() / 2; ++i)
            if (mix[2 * i] > 0.01f)
                heard.push_back({begin + int64_t(i),
                                 int(std::lround(mix[2 * i] / kCentre * 10)) - 1, pausesBegun});
    }
};

// The song is paused with the game (source and listener, as the clock does) for many lengths,
// at many points of the bar and once over the song's loop point; after every pause each bar
// line of the song sounds on a bar line of the clock, and the song goes on where it stopped.
TEST_F(OnTheBeatTest, SongBarLinesStayOnTheClocksGridThroughPauses) {
    struct Case {
        const char* name;
        float tempo;
        double bars;  // song length
        int start;    // frames of output before the song starts
    };
    const Case cases[] = {
        {"144 bpm, bars of 80000 frames, whole bars", 144, 3, 23},
        {"130 bpm, bars of 88615.4 frames, whole bars", 130, 3, 23},
        {"130 bpm, a short last bar", 130, 3.5, 23},
        // Rounding the start and the song's length puts its loop point 0.6 frames past a line.
        {"137 bpm, whole bars ending just past a frame", 137, 3, 106},
    };
    // Game frames paused, including the 77 that put a song 1.283 s off the grid once.
    const int pauses[] = {1, 2, 7, 45, 77, 100, 151, 233, 301, 13, 77, 64};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double barFrames = 4 * 60.0 / c.tempo * 48000;
        AudioSource* src = NewSource(BarClicks(barFrames, c.bars), "Song");
        src->loop = true;
        Frames(c.start);  // the scene starts at an arbitrary moment of the output
        GameObject* o = GameObject::Create("Clock");
        auto* clock = o->AddComponent<MusicTiming>();
        clock->src = src;
        clock->tempo = c.tempo;
        clock->LoadTiming();
        src->PlayOnGrid(4 * 60.0 / double(c.tempo));  // as song selection does
        const int64_t songFrames = src->clip.samples();

        std::vector<Heard> heard;
        int overLoop = 0;
        pausesBegun = 0;
        for (size_t p = 0; p <= std::size(pauses); ++p) {
            // Play a while (a different stretch each time), then pause; one pause waits for
            // the last half bar of the song, so that it stands over the loop point.
            const bool atLoop = p == 4;
            for (int f = 0; f < 50 + 37 * int(p); ++f)
                Frame(heard);
            while (atLoop && src->timeSamples() < songFrames - int64_t(barFrames / 2))
                Frame(heard);
            if (p == std::size(pauses)) break;
            if (atLoop) ++overLoop;
            ++pausesBegun;
            GameManager::isPaused = true;
            for (int f = 0; f < pauses[p]; ++f)
                Frame(heard);
            GameManager::isPaused = false;
        }
        for (int f = 0; f < 600; ++f)
            Frame(heard);
        Destroy(o);
        src->Stop();
        Frames(1);

        ASSERT_EQ(overLoop, 1);
        const int songBars = int(std::ceil(c.bars));
        ASSERT_GT(heard.size(), 20u);
        // Fractional bars put the song's lines and the output's on whole frames, each within
        // half a frame, and a loop point within a frame: 1.5 frames is 0.03 ms.
        for (size_t i = 0; i < heard.size(); ++i) {
            const double line = std::round(double(heard[i].frame) / barFrames) * barFrames;
            ASSERT_LE(std::fabs(double(heard[i].frame) - line), 1.5)
                << "bar " << heard[i].bar << " heard at output frame " << heard[i].frame;
            if (i == 0) continue;
            ASSERT_EQ(heard[i].bar, (heard[i - 1].bar + 1) % songBars)
                << "no bar of the song is skipped, at output frame " << heard[i].frame;
            // Without a pause between them, one bar apart: across the loop point too (a short
            // last bar waits for the next line, a whole one does not wait at all).
            if (heard[i].pauses == heard[i - 1].pauses) {
                ASSERT_NEAR(double(heard[i].frame - heard[i - 1].frame), barFrames, 1.5)
                    << "at output frame " << heard[i].frame;
            }
        }
    }
}

TEST_F(OnTheBeatTest, AStoredCalibrationShiftsSongTimeButNotTheAudio) {
    SettingsStore::SetFloat("SyncOffsetMs", 40);
    GameObject* o = GameObject::Create("Clock");
    auto* clock = o->AddComponent<MusicTiming>();
    Frames(90);
    EXPECT_NEAR(clock->songTime, 1.5f - 0.040f, 1e-5f);
    // Out of bounds (an edited file): 0, with one line.
    SettingsStore::SetFloat("SyncOffsetMs", 5000);
    Log::Clear();
    clock->LoadTiming();
    Frames(1);
    EXPECT_NEAR(clock->songTime, 91 / 60.0f, 1e-5f);
    EXPECT_TRUE(Log::Contains("Sync: the stored offset 5000 ms is out of bounds"));
}

}  // namespace
