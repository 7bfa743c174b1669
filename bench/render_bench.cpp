// CPU cost of submitting a frame to GL (headless, offscreen context): many pooled boxes, many
// text labels, and every game scene while its bot plays, with the scenes' draw calls a frame;
// and those scenes' whole frames at Low, the rasteriser's work included.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/bots/autoplay.h"
#include "content/catalogue.h"
#include "content/content.h"
#include "content/modules.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/platform/data_folder.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/screen.h"
#include "engine/render/text_mesh.h"
#include "game/core/game_manager.h"

namespace {

// 1,000 boxes on a grid in front of the camera, material `i % materials` each: with
// `textured` every material has its own texture (a batch each), otherwise they differ only in
// colour.
void BuildBoxes(int materials, bool textured) {
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    GameObject::Create("Sun")->AddComponent<Light>();
    std::vector<std::shared_ptr<Texture>> textures;
    for (int m = 0; m < materials; ++m)
        textures.push_back(
            Texture::Checker(16, 4, Color::white(), Color(0.1f * float(m), 0.5f, 0.5f)));
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = CreatePrimitive(PrimitiveType::CUBE, "Box");
        o->transform()->localPosition = {float(i % 25) * 0.5f - 6, float(i / 25) * 0.5f - 10, 25};
        o->transform()->SetEulerAngles({float(i), float(i * 3), 0});
        auto* r = o->GetComponent<MeshRenderer>();
        int m = i % materials;
        r->material.color = Color(float(m) / float(materials), 0.6f, 0.9f);
        if (textured) r->material.mainTexture = textures[size_t(m)];
    }
}

// An offscreen render module drawing every frame at the reference screen size.
RenderModule* AddOffscreenRender(Engine& engine) {
    // Mesa's software rasteriser would otherwise transform and bin every triangle inside the
    // draw call, on this thread: work a GPU does. Its threaded dispatch leaves the calling
    // thread with what a hardware driver costs (set mesa_glthread=false to see the other).
    setenv("mesa_glthread", "true", 0);
    Log::SetEcho(false, false);
    Screen::SetSize(750, 1334);
    RenderModule::Options options;
    options.everyFrame = true;
    return engine.AddModule<RenderModule>(RenderModule::Mode::OFFSCREEN, options);
}

void SubmitBoxes(benchmark::State& state, bool textured) {
    Engine engine;
    RenderModule* render = AddOffscreenRender(engine);
    BuildBoxes(10, textured);
    engine.RunFrame(1.0 / 60.0);  // uploads meshes and textures
    if (!render->Ready()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    for (auto _ : state) {
        render->Render();
        state.SetIterationTime(render->stats().submitMs / 1000.0);
        render->Finish();  // the rasteriser's work stays out of the figure
    }
    state.counters["drawCalls"] = render->stats().drawCalls;
    state.counters["instances"] = render->stats().instances;
}

void BM_SubmitBoxesTenTexturedMaterials(benchmark::State& state) {
    SubmitBoxes(state, true);
}
BENCHMARK(BM_SubmitBoxesTenTexturedMaterials)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SubmitBoxesTenColours(benchmark::State& state) {
    SubmitBoxes(state, false);
}
BENCHMARK(BM_SubmitBoxesTenColours)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 world-space labels of 22 characters in one font, as lyrics and scores are drawn.
void BM_SubmitTextLabels1000(benchmark::State& state) {
    Engine engine;
    RenderModule* render = AddOffscreenRender(engine);
    GameObject* cam = GameObject::Create("Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = GameObject::Create("Label");
        o->transform()->localPosition = {float(i % 10) * 1.2f - 6, float(i / 10) * 0.2f - 10,
                                         20 + float(i % 7)};
        auto* t = o->AddComponent<TextMesh>();
        t->text = "the evening hums  " + std::to_string(1000 + i);
        t->characterSize = 0.2f;
    }
    engine.RunFrame(1.0 / 60.0);  // lays the labels out and uploads the atlas
    if (!render->Ready()) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    // Timed by this thread's CPU time: the wall time also holds the waits for Mesa's GL thread,
    // which on a busy machine are the scheduler's.
    std::vector<double> wall;
    for (auto _ : state) {
        render->Render();
        state.SetIterationTime(render->stats().submitCpuMs / 1000.0);
        wall.push_back(render->stats().submitMs);
        render->Finish();
    }
    std::sort(wall.begin(), wall.end());
    state.counters["drawCalls"] = render->stats().drawCalls;
    state.counters["wallMedianMs"] = wall.empty() ? 0 : wall[wall.size() / 2];
}
BENCHMARK(BM_SubmitTextLabels1000)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loads `scene` in `engine` at 674 x 1200 (the window's size on a 1334-pixel-high screen), its
// data in a folder of `tag`, and lets its bot play 5 s at `level` (the setting's when none);
// the render module, or nothing when there is no offscreen GL context.
RenderModule* WarmUpScene(Engine& engine, const std::string& scene, const std::string& tag,
                          std::optional<GraphicsLevel> level) {
    Log::SetEcho(false, false);
    auto dir = std::filesystem::temp_directory_path() / (tag + std::to_string(::getpid()));
    DataFolder::Set(dir.string());
    content::RegisterScenes();
    Random::InitState(7);
    Screen::SetSize(674, 1200);
    content::AddStandardModules(engine, /*headless=*/true);
    auto* bot = engine.AddModule<content::AutoplayBot>();
    bot->playSeconds = 1e9f;
    engine.LoadFirstScene(scene);
    auto* render = engine.GetModule<RenderModule>();
    if (level) render->SetGraphicsLevel(*level);
    for (int i = 0; i < 300; ++i)
        engine.RunFrame(1.0 / 60.0);
    return render->Ready() ? render : nullptr;
}

// Every game scene while its bot plays, each frame drawn: the draw calls a frame (median and
// most) and the CPU time of submitting it.
void BM_GameSceneDraws(benchmark::State& state, const std::string& scene) {
    setenv("mesa_glthread", "true", 0);
    Engine engine;
    RenderModule* render = WarmUpScene(engine, scene, "la_bench_render_", std::nullopt);
    if (!render) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    std::vector<int> calls, overlayCalls;
    for (auto _ : state) {
        GameManager::timeStart = Time::time;
        engine.RunFrame(1.0 / 60.0);
        render->RenderNow();
        state.SetIterationTime(render->stats().submitCpuMs / 1000.0);
        calls.push_back(render->stats().drawCalls);
        overlayCalls.push_back(render->stats().overlayDrawCalls);
        render->Finish();
    }
    std::sort(calls.begin(), calls.end());
    std::sort(overlayCalls.begin(), overlayCalls.end());
    if (calls.empty()) return;
    state.counters["overlayDrawCalls"] = overlayCalls[overlayCalls.size() / 2];
    state.counters["drawCalls"] = calls[calls.size() / 2];
    state.counters["drawCallsMax"] = calls.back();
    Screen::SetSize(750, 1334);
}

// The same scenes' whole frame at Low, 674 x 1200: submitting it and the rasteriser's work to
// the finished picture (wall time, Mesa's GL thread off), what a window pays before its swap.
void BM_GameSceneFrame(benchmark::State& state, const std::string& scene) {
    setenv("mesa_glthread", "false", 0);
    Engine engine;
    RenderModule* render = WarmUpScene(engine, scene, "la_bench_frame_", GraphicsLevel::LOW);
    if (!render) {
        state.SkipWithError("no offscreen GL context");
        return;
    }
    render->RenderNow();  // the first frame compiles the rasteriser's code
    render->Finish();
    for (auto _ : state) {
        GameManager::timeStart = Time::time;
        engine.RunFrame(1.0 / 60.0);
        auto begin = std::chrono::steady_clock::now();
        render->RenderNow();
        render->Finish();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    Screen::SetSize(750, 1334);
}

const bool kGameScenesRegistered = [] {
    for (const content::GameEntry& g : content::Catalogue()) {
        std::vector<std::string> scenes{g.scene};
        if (!g.extra.scene.empty()) scenes.push_back(g.extra.scene);
        for (const std::string& scene : scenes)
            benchmark::RegisterBenchmark(("BM_GameSceneDraws/" + scene).c_str(), BM_GameSceneDraws,
                                         scene)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(600);
        for (const std::string& scene : scenes)
            benchmark::RegisterBenchmark(("BM_GameSceneFrame/" + scene).c_str(), BM_GameSceneFrame,
                                         scene)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(300);
    }
    return true;
}();

}  // namespace
