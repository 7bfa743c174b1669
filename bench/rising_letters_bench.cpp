// The rising letters scenes, headless: the cost of one frame while a game runs (nothing is
// drawn, as in a headless run without a screenshot), with a full group of letters afloat.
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

void UseScratchDataFolder() {
    auto dir = std::filesystem::temp_directory_path() /
               ("la_bench_rising_letters_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
}

void RisingLettersFrame(benchmark::State& state, const char* scene) {
    Log::SetEcho(false, false);
    UseScratchDataFolder();
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    engine.LoadFirstScene(scene);
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(kFrame);
    // Keeps the countdown full so that every timed frame is a frame of play.
    TimeFrames(state, engine, kFrame, [] { GameManager::timeStart = Time::time; });
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}

void BM_RisingLettersFrame(benchmark::State& state) {
    RisingLettersFrame(state, "RisingLetters");
}
void BM_RisingLettersHardFrame(benchmark::State& state) {
    RisingLettersFrame(state, "RisingLettersHard");
}

}  // namespace

BENCHMARK(BM_RisingLettersFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RisingLettersHardFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
