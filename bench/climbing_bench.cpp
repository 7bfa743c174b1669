// The climbing game's scenes, headless: the cost of one frame while a game runs (nothing is
// drawn, as in a headless run without a screenshot), with the median and 99th percentile of the
// frames timed. The countdown is kept full, so the stretches of cubes and the platforms go on
// growing as in a long game.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/content.h"
#include "content/modules.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder.h"
#include "game/core/game_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void BM_ClimbingFrame(benchmark::State& state) {
    Log::SetEcho(false, false);
    auto dir = std::filesystem::temp_directory_path() /
               ("la_bench_climbing_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    engine.LoadFirstScene(state.range(0) == 0 ? "Climbing" : "ClimbingHard");
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(kFrame);
    std::vector<double> ms;
    for (auto _ : state) {
        GameManager::timeStart = Time::time;
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame(kFrame);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["medianMs"] = ms[ms.size() / 2];
        state.counters["p99Ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    }
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}
BENCHMARK(BM_ClimbingFrame)
    ->ArgName("hard")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
