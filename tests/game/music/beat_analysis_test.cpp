/*
 * Runs the beat analyser on synthetic drum tracks whose tempo, beats and bar lines are known by
 * construction. MakeSong lays a pattern bar by bar and records the true beats as it goes, Analyse
 * streams the samples through Push and ends with Finish, and FMeasure scores the beats found
 * against the true ones. The patterns invite typical misreadings, and separate tests cover a
 * drifting tempo, input without a usable beat and the JSON form.
 */
#include "game/music/beat_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "tests/game/music/drum_track.h"

namespace {

// Beats matched one to one within 70 ms: 2 PR / (P + R).
double FMeasure(const std::vector<double>& found, const std::vector<double>& truth) {
    // Either list being empty would make a division by zero below.
    if (found.empty() || truth.empty()) return 0;
    std::vector<bool> used(truth.size(), false);
    int hits = 0;
    for (double f : found) {
        // Takes the first free true beat within reach, not the nearest. That is enough while beats
        // lie more than 140 ms apart; at 164 bpm, the fastest case, they are 366 ms apart. Each
        // true beat counts once, so a tracker at double tempo hits them all but has a precision of
        // only 0.5 and scores 0.67.
        for (size_t i = 0; i < truth.size(); ++i) {
            if (!used[i] && std::abs(f - truth[i]) <= 0.07) {
                used[i] = true;
                ++hits;
                break;
            }
        }
    }
    const double p = double(hits) / found.size(), r = double(hits) / truth.size();
    return hits == 0 ? 0 : 2 * p * r / (p + r);
}

BeatAnalysis Analyse(const std::vector<float>& samples, int rate, int channels = 1) {
    BeatAnalyser analyser(rate, channels);
    // In pieces of odd sizes, as a decoder hands them over.
    for (size_t at = 0; at < samples.size();) {
        // A multiple of the channel count, so that no piece splits a stereo frame: 3001 floats for
        // mono, 6002 for stereo. The last piece is whatever remains.
        const size_t n = std::min(samples.size() - at, size_t(3001 * channels));
        analyser.Push({samples.data() + at, n});
        at += n;
    }
    return analyser.Finish();
}

struct Song {
    // Mono as MakeSong returns it; the stereo case replaces it with interleaved left and right
    // samples.
    std::vector<float> samples;
    int rate = 44100;
    std::vector<double> beats;  // where a listener taps
    double downbeat = 0;        // the first bar line
    int beatsPerBar = 4;
};

// A song of `bars` bars at `bpm` from `start` seconds; `hits` lays one bar's hits given the
// bar's first beat time and the beat's length.
Song MakeSong(double bpm, double start, int bars, int beatsPerBar,
              const std::function<void(DrumTrack&, double, double, int)>& hits, int rate = 44100) {
    const double beat = 60 / bpm;
    Song s;
    s.rate = rate;
    s.downbeat = start;
    s.beatsPerBar = beatsPerBar;
    // The extra second lets the last hits ring out. At 128 bpm, 16 bars of 4 take 30 s, so a start
    // at 0.35 s gives a track of 31.35 s.
    DrumTrack track(rate, start + bars * beatsPerBar * beat + 1.0);
    for (int bar = 0; bar < bars; ++bar) {
        // Computed from the bar number instead of added up, so rounding errors do not build up
        // over the song.
        const double t = start + bar * beatsPerBar * beat;
        hits(track, t, beat, bar);
        for (int b = 0; b < beatsPerBar; ++b)
            s.beats.push_back(t + b * beat);
    }
    s.samples = track.samples();
    return s;
}

struct Case {
    // Also selects the channel count: the test passes two channels when the name contains
    // "stereo".
    const char* name;
    // The expected tempo, written a second time in the MakeSong call; the two must agree.
    double bpm;
    std::function<Song()> make;
};

// Tempo readings a tracker gets wrong: double and half the tapped tempo (fast hats, four on
// the floor) and 3:2 (a waltz's three beats read as two, triplet-like accents).
std::vector<Case> Cases() {
    return {
        {"click track, accented downbeats", 128,
         [] {
             return MakeSong(128, 0.35, 16, 4, [](DrumTrack& d, double t, double beat, int) {
                 for (int b = 0; b < 4; ++b)
                     d.Hit(Drum::CLICK, t + b * beat, b == 0 ? 1.0f : 0.45f);
             });
         }},
        {"rock beat with loud eighth hats (double trap)", 92,
         [] {
             return MakeSong(92, 0.8, 14, 4, [](DrumTrack& d, double t, double beat, int) {
                 d.Hit(Drum::KICK, t, 1.2f);
                 d.Hit(Drum::KICK, t + 2 * beat);
                 d.Hit(Drum::SNARE, t + beat);
                 d.Hit(Drum::SNARE, t + 3 * beat);
                 // Hats nearly as loud as the drums on every half beat, 184 a minute, which is the
                 // wrong reading offered here.
                 for (int e = 0; e < 8; ++e)
                     d.Hit(Drum::HAT, t + e * beat / 2, 0.9f);
             });
         }},
        {"fast four on the floor (half trap)", 164,
         [] {
             return MakeSong(164, 0.5, 20, 4, [](DrumTrack& d, double t, double beat, int) {
                 for (int b = 0; b < 4; ++b) {
                     d.Hit(Drum::KICK, t + b * beat, b == 0 ? 1.3f : 1.0f);
                     d.Hit(Drum::HAT, t + (b + 0.5) * beat, 0.7f);
                 }
                 // The snares on the second and fourth beats come 82 times a minute, which
                 // suggests half the tempo.
                 d.Hit(Drum::SNARE, t + beat, 0.6f);
                 d.Hit(Drum::SNARE, t + 3 * beat, 0.6f);
             });
         }},
        {"waltz (3:2 trap)", 150,
         [] {
             return MakeSong(150, 0.2, 20, 3, [](DrumTrack& d, double t, double beat, int) {
                 d.Hit(Drum::KICK, t, 1.3f);
                 d.Hit(Drum::CHORD, t + beat, 0.6f);
                 d.Hit(Drum::CHORD, t + 2 * beat, 0.6f);
             });
         }},
        {"tresillo over quarter hats (3:2 trap)", 118,
         [] {
             return MakeSong(118, 1.1, 14, 4, [](DrumTrack& d, double t, double beat, int) {
                 // Kicks 1.5 beats apart suggest 118 / 1.5, about 79 bpm; the quarter hats and the
                 // snares carry the real beat.
                 for (double e : {0.0, 1.5, 3.0})
                     d.Hit(Drum::KICK, t + e * beat, e == 0 ? 1.3f : 1.0f);
                 d.Hit(Drum::SNARE, t + beat, 0.7f);
                 d.Hit(Drum::SNARE, t + 3 * beat, 0.7f);
                 for (int b = 0; b < 4; ++b)
                     d.Hit(Drum::HAT, t + b * beat, 0.6f);
             });
         }},
        {"skank: chord stabs on the off-beats, hats on the beats (phase trap)", 126,
         [] {
             return MakeSong(126, 0.4, 16, 4, [](DrumTrack& d, double t, double beat, int) {
                 d.Hit(Drum::KICK, t, 0.8f);
                 d.Hit(Drum::KICK, t + 2 * beat, 0.5f);
                 for (int b = 0; b < 4; ++b) {
                     d.Hit(Drum::HAT, t + b * beat, 0.6f);
                     // The loudest sound falls half a beat late. A tracker that locks on to it
                     // gets the tempo right but is 0.24 s off in phase, far beyond the 0.03 s
                     // allowed.
                     d.Hit(Drum::CHORD, t + (b + 0.5) * beat, 1.2f);
                 }
             });
         }},
        {"stereo at 48 kHz", 100,
         [] {
             Song s = MakeSong(
                 100, 0.0, 12, 4,
                 [](DrumTrack& d, double t, double beat, int) {
                     d.Hit(Drum::KICK, t, 1.3f);
                     d.Hit(Drum::SNARE, t + beat);
                     d.Hit(Drum::KICK, t + 2 * beat);
                     d.Hit(Drum::SNARE, t + 3 * beat);
                 },
                 48000);
             std::vector<float> stereo;
             for (float v : s.samples) {
                 stereo.push_back(v);
                 // The right channel is quieter, so the two channels are not simply copies of each
                 // other.
                 stereo.push_back(0.5f * v);
             }
             s.samples = std::move(stereo);
             return s;
         }},
    };
}

TEST(BeatAnalysis, FindsTheTappedTempoBeatsAndFirstDownbeat) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        const Song s = c.make();
        const bool stereo = std::string(c.name).find("stereo") != std::string::npos;
        const BeatAnalysis a = Analyse(s.samples, s.rate, stereo ? 2 : 1);
        // Half a percent, 0.82 bpm at 164, leaves no room for a double, half or 3:2 reading.
        EXPECT_NEAR(a.bpm, c.bpm, c.bpm * 0.005);
        EXPECT_EQ(a.beatsPerBar, s.beatsPerBar);
        EXPECT_NEAR(a.downbeatSeconds, s.downbeat, 0.03);
        // The grid reaches back before the first hit to the earliest beat at or after zero. With a
        // downbeat at 1.1 s and 118 bpm, two beats of 0.508 s fit before it, so the first beat is
        // at 0.083 s.
        EXPECT_NEAR(a.firstBeatSeconds, std::fmod(s.downbeat, 60 / c.bpm), 0.03);
        EXPECT_GE(FMeasure(a.beats, s.beats), 0.95);
        EXPECT_GE(a.fit, 0.95);
        EXPECT_NEAR(a.seconds, double(s.samples.size()) / (stereo ? 2 : 1) / s.rate, 1e-6);
    }
}

// A live band speeds up: the beats follow it, the grid is the best single tempo, and the fit
// says that it does not hold all through.
TEST(BeatAnalysis, DriftingTempoKeepsTheBestGridAndSaysHowWellItFits) {
    DrumTrack d(44100, 62);
    std::vector<double> truth;
    double t = 0.5;
    for (int beat = 0; t < 60; ++beat) {
        truth.push_back(t);
        d.Hit(beat % 2 ? Drum::SNARE : Drum::KICK, t, beat % 4 == 0 ? 1.3f : 1.0f);
        d.Hit(Drum::HAT, t, 0.5f);
        // The tempo rises steadily with time, so it averages 120, the centre of the range accepted
        // for the single best tempo.
        const double bpm = 112 + 16 * t / 60;  // 112 to 128
        t += 60 / bpm;
    }
    const BeatAnalysis a = Analyse(d.samples(), 44100);
    EXPECT_NEAR(a.bpm, 120, 2.5);
    EXPECT_GE(FMeasure(a.beats, truth), 0.9);
    EXPECT_GT(a.fit, 0.1);
    EXPECT_LT(a.fit, 0.8);
}

TEST(BeatAnalysis, SilenceOrTooShortFindsNoBeat) {
    for (double seconds : {30.0, 2.0}) {
        DrumTrack d(22050, seconds);
        // The short track does have a regular pulse, four kicks half a second apart, so it is the
        // length that rules out a result. The 30 s track stays silent.
        if (seconds < 10)
            for (int i = 0; i < 4; ++i)
                d.Hit(Drum::KICK, 0.5 * i);
        const BeatAnalysis a = Analyse(d.samples(), 22050);
        EXPECT_EQ(a.bpm, 0) << seconds;
        EXPECT_TRUE(a.beats.empty());
        EXPECT_EQ(a.fit, 0);
        // The length is reported even when no beat is found.
        EXPECT_NEAR(a.seconds, seconds, 1e-3);
    }
}

TEST(BeatAnalysis, JsonHasEveryField) {
    BeatAnalysis a;
    a.bpm = 120;
    a.firstBeatSeconds = 0.25;
    a.downbeatSeconds = 0.75;
    a.beats = {0.25, 0.75};
    a.seconds = 1.5;
    a.fit = 1;
    // The whole string is compared, so key order and decimals count: four for the two offsets,
    // three for the other fractions. beatsPerBar is not set above, so the 4 is its default.
    EXPECT_EQ(BeatAnalysisJson(a),
              "{\"bpm\":120.000,\"firstBeatSeconds\":0.2500,\"beatsPerBar\":4,"
              "\"downbeatSeconds\":0.7500,\"beats\":[0.250,0.750],\"seconds\":1.500,"
              "\"fit\":1.000}");
}

}  // namespace
