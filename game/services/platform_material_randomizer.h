#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class MeshRenderer;
class Texture;

/// Gives a platform one of its authored textures, picked at random each time it is enabled.
class PlatformMaterialRandomizer : public Component {
  public:
    Ref<MeshRenderer> rend;
    std::vector<std::shared_ptr<const Texture>> textures;

    /// An empty list keeps the renderer's texture (and logs once).
    void OnEnable() override;

  private:
    bool warned_ = false;
};
