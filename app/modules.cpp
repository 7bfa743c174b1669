#include "app/modules.h"

#include "engine/audio/audio_module.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

void AddEngineModules(Engine& engine, const Options& /*options*/, bool& headless) {
    if (!headless) {
        Log::Warning("window mode is not available yet; running headless");
        headless = true;
    }
    // Sound: the device in window mode (falling back, with one log line, to virtual mixing when
    // none opens); headless runs mix virtually, in step with their fixed frames.
    engine.AddModule<AudioModule>(headless ? AudioBackend::VIRTUAL : AudioBackend::DEVICE);
}
