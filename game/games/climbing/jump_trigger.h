#pragma once

#include "engine/core/component.h"

/// A trigger volume that puts the runner back in its jumping pose. It is shallower the faster
/// the game runs, measured when it is enabled.
class JumpTrigger : public Component {
  public:
    /// Depth (local z scale) at speed factor 1.
    float baseScaleZ = 4;

    void OnEnable() override;
    void OnTriggerEnter(Collider* other) override;
};
