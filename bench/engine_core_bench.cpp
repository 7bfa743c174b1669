// Frame cost of many small components, and the cost of making and destroying objects.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace {

struct Mover : Component {
    float speed = 1;
    void Update() override { transform()->localPosition.x += speed * Time::deltaTime; }
};

struct Counter : Component {
    int n = 0;
    void Update() override { ++n; }
};

void BM_FrameWithActiveObjects(benchmark::State& state) {
    Log::SetEcho(false, false);
    Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* o = GameObject::Create("Obj");
        o->AddComponent<Mover>();
        o->AddComponent<Counter>();
    }
    engine.RunFrame(1.0 / 60.0);
    for (auto _ : state)
        engine.RunFrame(1.0 / 60.0);
    state.SetLabel("objects with two components each");
}
BENCHMARK(BM_FrameWithActiveObjects)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CreateAndDestroy(benchmark::State& state) {
    Log::SetEcho(false, false);
    Engine engine;
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) {
            GameObject* o = GameObject::Create("Obj");
            o->AddComponent<Counter>();
            Destroy(o);
        }
        engine.RunFrame(1.0 / 60.0);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CreateAndDestroy)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

void BM_InstantiateTemplate(benchmark::State& state) {
    Log::SetEcho(false, false);
    Engine engine;
    GameObject* tpl = GameObject::CreateTemplate("Tpl");
    tpl->AddComponent<Mover>();
    GameObject* part = GameObject::CreateTemplate("Part");
    part->transform()->SetParent(tpl->transform());
    part->AddComponent<Counter>();
    for (auto _ : state) {
        Destroy(Instantiate(tpl));
        engine.RunFrame(1.0 / 60.0);
    }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
