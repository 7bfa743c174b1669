#include "app/modules.h"

#include "content/modules.h"
#include "engine/core/engine.h"
#include "engine/render/graphics_setting.h"
#include "engine/render/render_module.h"

void AddEngineModules(Engine& engine, const Options& options, bool& headless) {
    headless = content::AddStandardModules(engine, headless);
    // The command line's level is for this run only; the stored one stays as it is.
    if (auto* render = engine.GetModule<RenderModule>())
        render->SetGraphicsLevel(options.graphics ? *options.graphics : graphics_setting::Read());
}
