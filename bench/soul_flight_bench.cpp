// The soul flight scenes, headless: the cost of one frame of play (nothing is drawn, as in a
// headless run without a screenshot), with the frames' median and 99th percentile as counters.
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

void SoulFlightFrame(benchmark::State& state, const char* scene) {
    Log::SetEcho(false, false);
    DataFolder::Set((std::filesystem::temp_directory_path() /
                     ("la_bench_soul_flight_" + std::to_string(::getpid())))
                        .string());
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    engine.LoadFirstScene(scene);
    // Lives to spare: nobody steers, so blocks hit the figures now and then.
    auto keepPlaying = [] {
        GameManager::timeStart = Time::time;
        GameManager::maxLives = 1000;
        GameManager::currentLives = 1000;
    };
    for (int i = 0; i < 120; ++i) {
        keepPlaying();
        engine.RunFrame(kFrame);
    }
    // Every timed frame is a frame of play with rows in flight.
    TimeFrames(state, engine, kFrame, keepPlaying);
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}

void BM_SoulFlightFrame(benchmark::State& state) {
    SoulFlightFrame(state, "SoulFlight");
}
void BM_SoulFlightHardFrame(benchmark::State& state) {
    SoulFlightFrame(state, "SoulFlightHard");
}
BENCHMARK(BM_SoulFlightFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);
BENCHMARK(BM_SoulFlightHardFrame)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace
