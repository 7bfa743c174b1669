// The cube shooter's scenes, headless: the cost of one frame while the bot plays (rows of cubes
// coming, bullets flying, pieces falling under physics; nothing is drawn, as in a headless run
// without a screenshot).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

void CubeShooterFrame(benchmark::State& state, const char* scene) {
    Log::SetEcho(false, false);
    auto dir = std::filesystem::temp_directory_path() /
               ("la_bench_cube_shooter_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    // The bot keeps shooting for as long as the benchmark runs.
    engine.AddModule<content::AutoplayBot>()->playSeconds = 1e9f;
    engine.LoadFirstScene(scene);
    for (int i = 0; i < 600; ++i) {
        GameManager::timeStart = Time::time;
        engine.RunFrame(kFrame);
    }
    for (auto _ : state) {
        // Keeps the countdown full so that every timed frame is a frame of play.
        GameManager::timeStart = Time::time;
        engine.RunFrame(kFrame);
    }
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}

void BM_CubeShooterFrame(benchmark::State& state) {
    CubeShooterFrame(state, "CubeShooter");
}
void BM_CubeShooterHardFrame(benchmark::State& state) {
    CubeShooterFrame(state, "CubeShooterHard");
}
BENCHMARK(BM_CubeShooterFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CubeShooterHardFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
