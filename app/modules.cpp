#include "app/modules.h"

#include "content/modules.h"

void AddEngineModules(Engine& engine, const Options& /*options*/, bool& headless) {
    headless = content::AddStandardModules(engine, headless);
}
