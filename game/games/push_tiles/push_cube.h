#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

/// The player's cube on the push tile path.
class PushCube : public Component {
  public:
    /// Moves the cube at once over `pos` on the ground, keeping its own height.
    void GoToGridPosition(Vector3 pos);
};
