// Handing out pooled objects, and saving the player data to disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "game/core/game_data.h"
#include "game/core/user_data.h"
#include "game/services/object_pooler.h"

namespace {

struct Pulse : Component {
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// Every call hands out an object that has been put back, as in play; putting the batch back
// is not timed.
void BM_SpawnFromPool(benchmark::State& state) {
    Log::SetEcho(false, false);
    const int size = static_cast<int>(state.range(0));
    Engine engine;
    GameObject* tpl = GameObject::CreateTemplate("Letter");
    tpl->AddComponent<Pulse>();
    GameObject* holder = GameObject::Create("Pooler");
    holder->SetActive(false);
    auto* pooler = holder->AddComponent<ObjectPooler>();
    pooler->allPools.push_back({"letter", tpl, size});
    pooler->allPools.push_back({"lyric", tpl, 8});
    holder->SetActive(true);
    std::vector<GameObject*> out(static_cast<size_t>(size));
    float x = 0;
    for (auto _ : state) {
        for (int i = 0; i < size; ++i)
            out[static_cast<size_t>(i)] =
                pooler->SpawnFromPool("letter", {x += 0.5f, 1, 0}, Quaternion::identity());
        state.PauseTiming();
        for (GameObject* o : out)
            o->SetActive(false);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(out.data());
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(size),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SpawnFromPool)->Arg(1000);

// What every hand-out costs the engine alone (activation and placement), for comparison.
void BM_ActivateAndPlace(benchmark::State& state) {
    Log::SetEcho(false, false);
    const int size = static_cast<int>(state.range(0));
    Engine engine;
    GameObject* tpl = GameObject::CreateTemplate("Letter");
    tpl->AddComponent<Pulse>();
    std::vector<GameObject*> objects;
    for (int i = 0; i < size; ++i) {
        objects.push_back(Instantiate(tpl));
        objects.back()->SetActive(false);
    }
    float x = 0;
    for (auto _ : state) {
        for (GameObject* o : objects) {
            o->SetActive(true);
            o->transform()->SetPositionAndRotation({x += 0.5f, 1, 0}, Quaternion::identity());
        }
        state.PauseTiming();
        for (GameObject* o : objects)
            o->SetActive(false);
        state.ResumeTiming();
    }
    state.counters["per_call"] = benchmark::Counter(
        static_cast<double>(size),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActivateAndPlace)->Arg(1000);

// A whole save: encode, write a temporary file, rename it over the save, then (on the disk
// thread, waited for here) flush the file and its folder. A frame pays for all but the flush.
void BM_SaveGameData(benchmark::State& state) {
    Log::SetEcho(false, false);
    // The build folder is on the machine's disk (unlike a tmpfs /tmp on some systems).
    std::filesystem::path dir =
        std::filesystem::current_path() / ("bench_save_" + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
    GameData::highScore = 1234;
    GameData::boughtItems = UserData::StringArray{"noads", "theme.night", "coins.100"};
    for (auto _ : state)
        if (!GameData::Save() || !GameData::FlushSave()) state.SkipWithError("save failed");
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveGameData)->Unit(benchmark::kMicrosecond);

void BM_DecodeSaveFile(benchmark::State& state) {
    UserData d;
    d.boughtItems = UserData::StringArray{"noads", "theme.night", "coins.100"};
    const std::string bytes = UserDataFormat::Encode(d);
    for (auto _ : state)
        benchmark::DoNotOptimize(UserDataFormat::Decode(bytes));
}
BENCHMARK(BM_DecodeSaveFile);

}  // namespace
