/*
 * Keeps the graphics level as a word in the settings store and turns it back into a level when
 * read.
 */
#include "engine/render/graphics_setting.h"

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/render/render_module.h"

namespace graphics_setting {

GraphicsLevel Read() {
    if (!SettingsStore::HasKey(kKey)) return GraphicsLevel::AUTO;
    const std::string stored = SettingsStore::GetString(kKey);
    if (std::optional<GraphicsLevel> level = ParseGraphicsLevel(stored)) return *level;
    // The bad word stays in the store, so each read warns again until a level is chosen.
    Log::Warning("Settings: \"{}\" is not a graphics level; using Auto", stored);
    return GraphicsLevel::AUTO;
}

void Choose(GraphicsLevel level) {
    SettingsStore::SetString(kKey, GraphicsLevelName(level));
    if (RenderModule* render = RenderModule::Active()) render->SetGraphicsLevel(level);
}

}  // namespace graphics_setting
