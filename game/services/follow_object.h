#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Transform;

/// Copies its target's position after the frame's other work, keeping any locked axis at its
/// starting value; with `lookUp` it also faces the way the target faces, turned a little.
class FollowObject : public Component {
  public:
    Ref<Transform> target;
    bool lockX = false;
    bool lockY = false;
    bool lockZ = false;
    /// The object's own starting position; the locked axes keep these values.
    Vector3 lockPosition;
    bool lookUp = false;

    void Start() override;
    void LateUpdate() override;
};
