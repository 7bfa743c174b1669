#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_times.h"
#include "engine/render/render_module.h"

/// What a run writes to `--report FILE` as JSON.
struct RunReport {
    std::string scene;
    long frames = 0;
    double seconds = 0;
    std::map<std::string, double> values;  // score, highScore, ... and content extras
    uint64_t stateHash = 0;                // see StateHash
    FrameTimes frameMs;                    // CPU time of the frames after the first
    long peakRssKb = 0;
    std::vector<long> rssKbByMinute;  // resident memory at 0, 1, 2, ... minutes of the run
    /// The slowest frames over `kSlowFrameMs` (frame number, ms), at most `kMaxSlowFrames` of
    /// them: a seeded headless run repeats frame for frame, so a slow frame that a second run
    /// does not repeat was the machine's, not the game's.
    std::vector<std::pair<long, double>> slowFrames;
    long slowFramesDropped = 0;
    int logErrors = 0;
    uint64_t audioUnderruns = 0;  // device buffers not filled in time; 0 headless
    GraphicsSummary graphics;     // the level drawn at and, in a window, the frames' full cost

    static constexpr double kSlowFrameMs = 2.0;
    static constexpr size_t kMaxSlowFrames = 500;
};

/// Writes the report; false (and one log line) when the file cannot be written.
bool WriteReport(const RunReport& report, const std::string& path);
/// Peak resident set size of this process in kilobytes.
long PeakRssKb();
/// Resident set size of this process now, in kilobytes; 0 when it cannot be read.
long CurrentRssKb();
/// Called after every frame but the first, which took `ms`, with `seconds` of the run gone:
/// notes a slow frame, and the resident memory once each whole minute, so that a long run
/// shows whether memory keeps growing.
void NoteFrame(RunReport& report, double ms, double seconds);
