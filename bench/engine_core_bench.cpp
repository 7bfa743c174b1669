// Frame cost of many small components, and the cost of making and destroying objects.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace {

// Update writes straight to localPosition, so a frame with this component pays for a transform
// access as well as for the call.
struct Mover : Component {
    float speed = 1;
    void Update() override { transform()->localPosition.x += speed * Time::deltaTime; }
};

// Does next to nothing in Update, so its share of a frame is almost all the cost of reaching the
// component and calling it.
struct Counter : Component {
    int n = 0;
    void Update() override { ++n; }
};

// A cube that rises at its own speed and wraps from the top of the column to the bottom.
struct Riser : Component {
    float speed = 1;
    void Update() override {
        Vector3& p = transform()->localPosition;
        p.y += speed * Time::deltaTime;
        // Subtracting the column's height instead of setting -10 keeps the overshoot: 10.02
        // becomes -9.98, so spacing and speed stay even. One subtraction is enough while a step is
        // far below 20 units.
        if (p.y > 10) p.y -= 20;
    }
};

// Cubes of size 0.5 in 25 columns, rising at 1 to 2 units a second between -10 and 10, one
// component each; the figure that matters is the time per cube per frame.
void BM_RisingCubes(benchmark::State& state) {
    Log::SetEcho(false, false);
    Engine engine;
    constexpr int kColumns = 25;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* o = CreatePrimitive(PrimitiveType::CUBE, "Cube");
        const int column = i % kColumns;
        const int row = i / kColumns;
        // Integer division centres the columns on x = -12 to 12. Rows are 0.75 apart and fmod
        // folds them into the column: row 27 gives 20.25, then 0.25, then y = -9.75.
        o->transform()->localPosition = {static_cast<float>(column - kColumns / 2),
                                         std::fmod(static_cast<float>(row) * 0.75f, 20.0f) - 10, 0};
        o->transform()->localScale = {0.5f, 0.5f, 0.5f};
        // Cubes 25 apart share a column but differ in speed: cube 0 gets 1.0, cube 25 gets 1.3 (25
        // % 11 = 3).
        o->AddComponent<Riser>()->speed = 1 + static_cast<float>(i % 11) / 10;
    }
    // Run before timing, so that work done only in the first frame stays out of the figure.
    engine.RunFrame(1.0 / 60.0);
    for (auto _ : state)
        engine.RunFrame(1.0 / 60.0);
    // The rate is cubes times iterations over time, then inverted, so the value is in seconds:
    // 2000 cubes in a 1 ms frame give 5e-7, printed as 500n.
    state.counters["nsPerCube"] = benchmark::Counter(
        static_cast<double>(count),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RisingCubes)->Arg(500)->Arg(2000)->Arg(10000)->Unit(benchmark::kMicrosecond);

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
        // Timed with the batch, so that any work left for the next frame by creating or destroying
        // counts too.
        engine.RunFrame(1.0 / 60.0);
    }
    // Complexity() fits its curve against this N, here 100, 1000 and 10000 objects.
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
    // Makes the template a two-object hierarchy, with a component on each level.
    part->transform()->SetParent(tpl->transform());
    part->AddComponent<Counter>();
    for (auto _ : state) {
        Destroy(Instantiate(tpl));
        engine.RunFrame(1.0 / 60.0);
    }
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
