// The word circle game scene, headless: the cost of one frame while a game runs (nothing is
// drawn, as in a headless run without a screenshot), and the cost of loading the scene up to its
// first frame.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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
               ("la_bench_word_circle_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
}

void BM_WordCircleFrame(benchmark::State& state) {
    Log::SetEcho(false, false);
    UseScratchDataFolder();
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    engine.LoadFirstScene("WordCircle");
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(kFrame);
    for (auto _ : state) {
        // Keeps the countdown full so that every timed frame is a frame of play.
        GameManager::timeStart = Time::time;
        engine.RunFrame(kFrame);
    }
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}
BENCHMARK(BM_WordCircleFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// From an engine with nothing loaded to the end of the game scene's first frame. The song and
// the word lists are read once a run, so iterations after the first measure a warm start; the
// program's cold start is measured by running it headless for one frame.
void BM_WordCircleLoadToFirstFrame(benchmark::State& state) {
    Log::SetEcho(false, false);
    UseScratchDataFolder();
    content::RegisterScenes();
    for (auto _ : state) {
        Engine engine;
        content::AddStandardModules(engine, /*headless=*/true);
        engine.LoadFirstScene("WordCircle");
        engine.RunFrame(kFrame);
        benchmark::DoNotOptimize(engine.objectCount());
    }
}
BENCHMARK(BM_WordCircleLoadToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
