#pragma once

#include "engine/core/component.h"

/// Keeps a child nearly level whatever its parent does: after the frame's other work its world
/// rotation becomes a tilt about z of minus the parent rotation's quaternion z, in degrees
/// (so never more than 1 degree). A root object is left alone.
class LockRotation : public Component {
  public:
    void LateUpdate() override;
};
