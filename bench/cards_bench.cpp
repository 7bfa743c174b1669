// The card game's scenes, headless: the cost of one frame while a game runs and the bot taps
// the caps off (nothing is drawn, as in a headless run without a screenshot), with the median
// and the 99th percentile of the frames, and the cost of loading a scene up to its first frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "content/bots/autoplay.h"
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

void UseScratchDataFolder() {
    auto dir =
        std::filesystem::temp_directory_path() / ("la_bench_cards_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

void CardsFrame(benchmark::State& state, const char* scene) {
    Log::SetEcho(false, false);
    UseScratchDataFolder();
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    auto* bot = engine.AddModule<content::AutoplayBot>();
    bot->playSeconds = 1e9f;  // it keeps tapping: every timed frame is a frame of play
    engine.LoadFirstScene(scene);
    for (int i = 0; i < 600; ++i)
        engine.RunFrame(kFrame);
    std::vector<double> ms;
    for (auto _ : state) {
        GameManager::timeStart = Time::time;
        const auto start = std::chrono::steady_clock::now();
        engine.RunFrame(kFrame);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        ms.push_back(s * 1000);
    }
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}

void BM_CardsFrame(benchmark::State& state) {
    CardsFrame(state, "Cards");
}
BENCHMARK(BM_CardsFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20000);

void BM_CardsHardFrame(benchmark::State& state) {
    CardsFrame(state, "CardsHard");
}
BENCHMARK(BM_CardsHardFrame)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(20000);

// From an engine with nothing loaded to the end of the scene's first frame; iterations after
// the first find the song and sounds read already.
void BM_CardsLoadToFirstFrame(benchmark::State& state) {
    Log::SetEcho(false, false);
    UseScratchDataFolder();
    content::RegisterScenes();
    for (auto _ : state) {
        Engine engine;
        content::AddStandardModules(engine, /*headless=*/true);
        engine.LoadFirstScene("Cards");
        engine.RunFrame(kFrame);
        benchmark::DoNotOptimize(engine.objectCount());
    }
}
BENCHMARK(BM_CardsLoadToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
