#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/engine.h"

/// Runs one engine frame per benchmark iteration, each timed on its own after `beforeFrame`
/// (which keeps the game in play), and reports the frames' median and 99th percentile in
/// microseconds beside the mean: the goals are on single frames.
template <class F>
void TimeFrames(benchmark::State& state, Engine& engine, double frameSeconds, F beforeFrame) {
    std::vector<double> micros;
    for (auto _ : state) {
        beforeFrame();
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame(frameSeconds);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(micros.begin(), micros.end());
    if (micros.empty()) return;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}
