#include "content/modules.h"

#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_module.h"

namespace content {

bool AddStandardModules(Engine& engine, bool headless) {
    // Input first, so that every later step of the frame reads this frame's input; the
    // window's events reach it through the main loop's pump, headless runs start with none.
    engine.AddModule<InputModule>();
    // Physics: fixed steps, contacts and triggers, and presses on colliders.
    engine.AddModule<PhysicsModule>();
    // Rendering: a window when there is a display. Headless runs draw offscreen, and only the
    // frames that a screenshot needs, so they stay cheap.
    if (!headless && !RenderModule::DisplayAvailable()) {
        Log::Warning("Render: no display found; running headless");
        headless = true;
    }
    auto* render = engine.AddModule<RenderModule>(headless ? RenderModule::Mode::OFFSCREEN
                                                           : RenderModule::Mode::WINDOW);
    if (!render->windowed()) headless = true;
    engine.AddModule<UiModule>();
    // Sound: the device in window mode (falling back, with one log line, to virtual mixing when
    // none opens); headless runs mix virtually, in step with their fixed frames.
    engine.AddModule<AudioModule>(headless ? AudioBackend::VIRTUAL : AudioBackend::DEVICE);
    return headless;
}

namespace {

template <class M>
bool Require(const Engine& engine, const char* scene, const char* module) {
    if (engine.GetModule<M>()) return true;
    Log::Error("Scene \"{}\": the engine has no {} module", scene, module);
    return false;
}

}  // namespace

bool CheckStandardModules(const char* scene) {
    const Engine* engine = Engine::TryCurrent();
    if (!engine) return false;
    // Every check runs, so that the log names each missing module.
    bool ok = Require<InputModule>(*engine, scene, "input");
    ok &= Require<PhysicsModule>(*engine, scene, "physics");
    ok &= Require<RenderModule>(*engine, scene, "render");
    ok &= Require<UiModule>(*engine, scene, "UI");
    ok &= Require<AudioModule>(*engine, scene, "audio");
    return ok;
}

}  // namespace content
