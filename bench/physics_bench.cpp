// Physics costs: one fixed step with 500 dynamic boxes on a floor, 500 boxes dropped in
// stacks through whole frames, and one ray cast into a world of 1,000 colliders.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kBoxes = 500;

/// A floor and 500 boxes in a 25 x 20 grid, dropped from up to a metre above it at small
/// tilts, so that they tumble, land and come to rest.
void BuildBoxes(std::mt19937& rng) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {80, 1, 80};
    std::uniform_real_distribution<float> height(0.6f, 1.6f), tilt(-20, 20);
    for (int i = 0; i < kBoxes; ++i) {
        GameObject* o = GameObject::Create("Box");
        o->transform()->SetPosition({(i % 25 - 12) * 1.6f, height(rng), (i / 25 - 10) * 1.6f});
        o->transform()->SetRotation(Quaternion::Euler(tilt(rng), tilt(rng), tilt(rng)));
        o->AddComponent<Rigidbody>();
        o->AddComponent<BoxCollider>();
    }
}

/// Steps 0 to 150 after the drop (three seconds: falling, landing, settling), measured one
/// step at a time; the scene is rebuilt outside the timing.
void BM_PhysicsStep500BoxesSettling(benchmark::State& state) {
    Log::SetEcho(false, false);
    constexpr int kStepsPerDrop = 150;
    std::mt19937 rng(7);
    auto engine = std::make_unique<Engine>();
    PhysicsModule* physics = engine->AddModule<PhysicsModule>();
    BuildBoxes(rng);
    int steps = 0;
    for (auto _ : state) {
        physics->FixedStep(kStep);
        physics->DeliverContacts();
        if (++steps == kStepsPerDrop) {
            state.PauseTiming();
            engine.reset();
            engine = std::make_unique<Engine>();
            physics = engine->AddModule<PhysicsModule>();
            BuildBoxes(rng);
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.SetLabel("500 boxes falling and settling");
}
BENCHMARK(BM_PhysicsStep500BoxesSettling)->Unit(benchmark::kMicrosecond);

/// Every box at rest on the floor, asleep.
void BM_PhysicsStep500BoxesResting(benchmark::State& state) {
    Log::SetEcho(false, false);
    std::mt19937 rng(7);
    Engine engine;
    PhysicsModule* physics = engine.AddModule<PhysicsModule>();
    BuildBoxes(rng);
    for (int i = 0; i < 250; ++i) {
        physics->FixedStep(kStep);
        physics->DeliverContacts();
    }
    for (auto _ : state) {
        physics->FixedStep(kStep);
        physics->DeliverContacts();
    }
    state.SetLabel("500 boxes at rest");
}
BENCHMARK(BM_PhysicsStep500BoxesResting)->Unit(benchmark::kMicrosecond);

/// This thread's processor time: other work on the machine does not count.
double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

/// 500 boxes of size 0.5 in a 10 x 10 grid, 5 layers, 0.8 apart, from a height of 2, onto a
/// 100 x 2 x 100 floor at y = -1: they fall into stacks of five. 3,000 frames at 60 Hz (50 Hz
/// fixed steps), timed per frame (processor time) and reported as the first 300 frames (settling)
/// and the rest (resting); also how many are still awake at frame 300, and how far the top boxes
/// moved after it (a resting stack does not jitter).
void BM_Physics500StackedBoxesFrames(benchmark::State& state) {
    Log::SetEcho(false, false);
    constexpr int kFrames = 3000, kSettling = 300;
    double settling = 0, resting = 0, awake = 0, drift = 0;
    for (auto _ : state) {
        Engine engine;
        engine.AddModule<PhysicsModule>();
        GameObject* floor = GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -1, 0});
        floor->AddComponent<BoxCollider>()->size = {100, 2, 100};
        std::vector<GameObject*> boxes;
        for (int layer = 0; layer < 5; ++layer)
            for (int i = 0; i < 100; ++i) {
                GameObject* o = GameObject::Create("Box");
                o->transform()->SetPosition(
                    {(i % 10 - 4.5f) * 0.8f, 2 + layer * 0.8f, (i / 10 - 4.5f) * 0.8f});
                o->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
                o->AddComponent<Rigidbody>();
                boxes.push_back(o);
            }
        std::vector<Vector3> at300;
        for (int f = 0; f < kFrames; ++f) {
            double start = ThreadCpuUs();
            engine.RunFrame(1.0 / 60.0);
            double us = ThreadCpuUs() - start;
            (f < kSettling ? settling : resting) += us;
            if (f + 1 == kSettling) {
                for (GameObject* b : boxes) {
                    awake += b->GetComponent<Rigidbody>()->IsSleeping() ? 0 : 1;
                    at300.push_back(b->transform()->position());
                }
            }
        }
        for (size_t i = 0; i < boxes.size(); ++i)
            drift = std::max(
                drift,
                static_cast<double>((boxes[i]->transform()->position() - at300[i]).magnitude()));
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["settlingUsPerFrame"] = settling / runs / kSettling;
    state.counters["restingUsPerFrame"] = resting / runs / (kFrames - kSettling);
    state.counters["awakeAtFrame300"] = awake / runs;
    state.counters["maxDriftAfter300"] = drift;
    state.SetLabel("500 boxes dropped in stacks, 3,000 frames");
}
BENCHMARK(BM_Physics500StackedBoxesFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

/// 1,000 boxes, spheres and capsules scattered through a 60 x 20 x 60 space, on four
/// layers; rays from a camera-like point above and behind, aimed at random colliders (most
/// hit the target or something in front of it) or at random points (many miss).
void BM_Raycast1000Colliders(benchmark::State& state) {
    Log::SetEcho(false, false);
    const bool aimed = state.range(0) == 1;
    std::mt19937 rng(11);
    Engine engine;
    PhysicsModule* physics = engine.AddModule<PhysicsModule>();
    std::uniform_real_distribution<float> x(-30, 30), y(0, 20), size(0.5f, 1.5f), angle(0, 360);
    std::vector<Vector3> centres;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = GameObject::Create("Thing");
        Vector3 at{x(rng), y(rng), x(rng)};
        centres.push_back(at);
        o->transform()->SetPosition(at);
        o->transform()->SetRotation(Quaternion::Euler(angle(rng), angle(rng), angle(rng)));
        o->layer = i % 4;
        switch (i % 3) {
            case 0:
                o->AddComponent<BoxCollider>()->size = {size(rng), size(rng), size(rng)};
                break;
            case 1:
                o->AddComponent<SphereCollider>()->radius = size(rng) * 0.5f;
                break;
            default: {
                auto* c = o->AddComponent<CapsuleCollider>();
                c->radius = size(rng) * 0.3f;
                c->height = size(rng) * 2;
                break;
            }
        }
    }
    physics->FixedStep(kStep);
    const Vector3 eye{0, 30, -60};
    std::vector<Ray> rays;
    for (int i = 0; i < 1024; ++i) {
        Vector3 target = aimed ? centres[static_cast<size_t>(i) % centres.size()]
                               : Vector3{x(rng), y(rng), x(rng)};
        rays.push_back({eye, (target - eye).normalized()});
    }
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        bool found = Physics::Raycast(rays[i++ & 1023], hit, 200, 0b1011);
        hits += found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(i);
    state.SetLabel(aimed ? "rays aimed at colliders" : "rays at random points");
}
BENCHMARK(BM_Raycast1000Colliders)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
