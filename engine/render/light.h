#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"

/// A directional light shining along its object's forward axis. The renderer uses the first
/// active one; without any, objects show the ambient colour only.
class Light : public Component {
  public:
    Light() { receivesFrameSteps_ = false; }

    Color color = Color::white();
    float intensity = 1;

    static Light* main() { return enabledLights_.empty() ? nullptr : enabledLights_.front(); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<Light*> enabledLights_;
};

/// Scene-wide lighting.
struct RenderSettings {
    /// Added to the light on every lit surface.
    static inline Color ambientLight{0.38f, 0.40f, 0.46f, 1};
};
