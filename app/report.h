#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "app/frame_times.h"

/// What a run writes to `--report FILE` as JSON.
struct RunReport {
    std::string scene;
    long frames = 0;
    double seconds = 0;
    std::map<std::string, double> values;  // score, highScore, ... and content extras
    uint64_t stateHash = 0;                // see StateHash
    FrameTimes frameMs;                    // CPU time of the frames after the first
    long peakRssKb = 0;
    int logErrors = 0;
    uint64_t audioUnderruns = 0;  // device buffers not filled in time; 0 headless
};

/// Writes the report; false (and one log line) when the file cannot be written.
bool WriteReport(const RunReport& report, const std::string& path);
/// Peak resident set size of this process in kilobytes.
long PeakRssKb();
