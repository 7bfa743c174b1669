// The push tile scenes, headless: the cost of one frame while a game runs (nothing is drawn,
// as in a headless run without a screenshot). A swipe toward the next tile every tenth frame
// keeps the path moving, so the timed frames include tiles fading, new paths and the counter.
// Besides the mean, each run reports the median and 99th percentile of its single frames.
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
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/platform/data_folder.h"
#include "game/core/game_manager.h"
#include "game/games/push_tiles/push_tile_grid.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void UseScratchDataFolder() {
    auto dir = std::filesystem::temp_directory_path() /
               ("la_bench_push_tiles_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
}

KeyCode KeyFor(Swipe s) {
    switch (s) {
        case Swipe::UP:
            return KeyCode::UP_ARROW;
        case Swipe::DOWN:
            return KeyCode::DOWN_ARROW;
        case Swipe::LEFT:
            return KeyCode::LEFT_ARROW;
        case Swipe::RIGHT:
            return KeyCode::RIGHT_ARROW;
        case Swipe::NONE:
            break;
    }
    return KeyCode::NONE;
}

void PushTilesFrame(benchmark::State& state, const char* scene) {
    Log::SetEcho(false, false);
    UseScratchDataFolder();
    content::RegisterScenes();
    Random::InitState(7);
    Engine engine;
    content::AddStandardModules(engine, /*headless=*/true);
    engine.LoadFirstScene(scene);
    for (int i = 0; i < 120; ++i)
        engine.RunFrame(kFrame);
    InputModule* input = engine.GetModule<InputModule>();
    GameObject* gridObject = GameObject::Find("Tile Grid");
    const PushTileGrid* grid = gridObject ? gridObject->GetComponent<PushTileGrid>() : nullptr;
    int frame = 0;
    // Keeps the countdown full so that every timed frame is a frame of play.
    TimeFrames(state, engine, kFrame, [&] {
        GameManager::timeStart = Time::time;
        if (grid && input && ++frame % 10 == 0) input->QueueKeyPress(KeyFor(grid->ExpectedSwipe()));
    });
    state.SetLabel(GameManager::isPaused ? "paused" : "playing");
}

void BM_PushTilesFrame(benchmark::State& state) {
    PushTilesFrame(state, "PushTiles");
}
void BM_PushTilesHardFrame(benchmark::State& state) {
    PushTilesFrame(state, "PushTilesHard");
}
BENCHMARK(BM_PushTilesFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_PushTilesHardFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
