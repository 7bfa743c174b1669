// The pillar game's scenes, headless: the cost of one frame while rows of pillars travel
// (nothing is drawn, as in a headless run without a screenshot). Each frame is timed on its own
// so that the median and the 99th percentile show beside the mean.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/frame_timing.h"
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

void PillarsFrame(benchmark::State& state, const char* scene) {
    Log::SetEcho(false, false);
    auto dir =
        std::filesystem::temp_directory_path() / ("la_bench_pillars_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    engine.LoadFirstScene(scene);
    for (int i = 0; i < 240; ++i)
        engine.RunFrame(kFrame);
    // Lives enough for every pillar the idle soul meets.
    GameManager::maxLives = GameManager::currentLives = 1 << 30;
    // The countdown stays full, so every timed frame is a frame of play.
    TimeFrames(state, engine, kFrame, [] { GameManager::timeStart = Time::time; });
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}

void BM_PillarsFrame(benchmark::State& state) {
    PillarsFrame(state, "Pillars");
}
void BM_PillarsHardFrame(benchmark::State& state) {
    PillarsFrame(state, "PillarsHard");
}
BENCHMARK(BM_PillarsFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK(BM_PillarsHardFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
