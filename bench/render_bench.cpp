// CPU cost of submitting a frame of many pooled boxes to GL (headless, offscreen context).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/screen.h"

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

void SubmitBoxes(benchmark::State& state, bool textured) {
    // Mesa's software rasteriser would otherwise transform and bin every triangle inside the
    // draw call, on this thread: work a GPU does. Its threaded dispatch leaves the calling
    // thread with what a hardware driver costs (set mesa_glthread=false to see the other).
    setenv("mesa_glthread", "true", 0);
    Log::SetEcho(false, false);
    Screen::SetSize(750, 1334);
    Engine engine;
    RenderModule::Options options;
    options.everyFrame = true;
    auto* render = engine.AddModule<RenderModule>(RenderModule::Mode::OFFSCREEN, options);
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

}  // namespace
