// The headless frame of each lap racing scene, rendering excluded, while its bot plays.
#include <benchmark/benchmark.h>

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
#include "game/music/music_randomizer.h"

namespace {

void SceneFrame(benchmark::State& state, const std::string& scene) {
    Log::SetEcho(false, false);
    DataFolder::Set("/tmp/la_bench_lap_racing");
    GameManager::ResetClassState();
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    engine.AddModule<content::AutoplayBot>();
    content::RegisterScenes();
    Random::InitState(5);
    MusicRandomizer::loadedSong = 0;
    if (!engine.LoadFirstScene(scene)) {
        state.SkipWithError("scene did not load");
        return;
    }
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(1.0 / 60.0);
    for (auto _ : state) {
        // Keeps the countdown full so that every timed frame is a frame of play.
        GameManager::timeStart = Time::time;
        engine.RunFrame(1.0 / 60.0);
    }
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}

}  // namespace

BENCHMARK_CAPTURE(SceneFrame, LapRacing, std::string("LapRacing"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneFrame, LapRacingHard, std::string("LapRacingHard"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SceneFrame, StraightTrack, std::string("StraightTrack"))
    ->Unit(benchmark::kMicrosecond);
