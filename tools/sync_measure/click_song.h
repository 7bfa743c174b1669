#pragma once

// The click song of the output measurement, and how its clicks are found again in a recording.

#include <cstdint>
#include <vector>

namespace sync_measure {

/// Loudness of a click's first sample: bar lines are accented, so that the bar phase of a
/// recording can be told from its beats.
inline constexpr float kBarClick = 0.8f;
inline constexpr float kBeatClick = 0.4f;

/// `bars` bars of four clicks at `tempo`, mono at 48 kHz: each click starts with its loudest
/// sample exactly on its beat (beat k at frame round(k * beat)) and lasts 10 ms; silence
/// between them.
std::vector<float> ClickSong(double tempo, int bars);

struct Onset {
    int64_t frame;  // of the recording
    bool bar;       // an accented click
};

/// Clicks in `samples` (one channel): a sample of at least `threshold` after 10 ms below a
/// thousandth. `bar` when its first sample is nearer the bar click's level than the beat's
/// (`gain` is what the output path did to the levels, e.g. the centre pan).
std::vector<Onset> FindOnsets(const std::vector<float>& samples, float gain,
                              float threshold = 0.1f);

struct Errors {
    int count = 0;
    int wrongBars = 0;  // accented clicks not on a bar line, or plain ones on one
    double maxMs = 0;   // largest distance from a beat line
    double medianMs = 0;
    double firstMinuteMs = 0;  // mean signed error of the first and the last minute: drift
    double lastMinuteMs = 0;
};

/// Each onset against the nearest beat line of the clock (k * `secPerBeat` from 0), with
/// `offsetFrames` added to its recording frame to give the output frame.
Errors Compare(const std::vector<Onset>& onsets, int64_t offsetFrames, double secPerBeat, int rate);

}  // namespace sync_measure
