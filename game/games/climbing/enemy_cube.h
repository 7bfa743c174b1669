#pragma once

#include <string>

#include "engine/core/component.h"

/// A cube that rises toward the runner; touching it costs a life. All cubes and platforms
/// share one rising speed, scaled by the game's speed factor.
class EnemyCube : public Component {
  public:
    /// Units per second before the speed factor.
    static inline float currentSpeed = 6;
    /// Kept for the platforms; a cube never shows it.
    std::string displayText;

    void ChangeText(const std::string& txt) { displayText = txt; }

    void Update() override;

  protected:
    /// One frame's climb.
    void Rise();
};
