#include "game/services/platform_material_randomizer.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"

void PlatformMaterialRandomizer::OnEnable() {
    if (!rend) return;
    if (textures.empty()) {
        // Pooled platforms are enabled often: one line is enough to find the scene to fix.
        if (!warned_) Log::Warning("PlatformMaterialRandomizer: '{}' has no textures", name());
        warned_ = true;
        return;
    }
    int index = Random::Range(0, static_cast<int>(textures.size()));
    rend->material.mainTexture = textures[static_cast<size_t>(index)];
}
