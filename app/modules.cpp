#include "app/modules.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

void AddEngineModules(Engine& /*engine*/, const Options& /*options*/, bool& headless) {
    if (!headless) {
        Log::Warning("window mode is not available yet; running headless");
        headless = true;
    }
}
