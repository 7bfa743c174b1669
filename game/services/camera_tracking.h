#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

/// A camera that eases towards its target after the frame's other work. `offset` is taken
/// from the camera's own starting position, so a target at the origin keeps the camera where
/// it was placed.
class CameraTracking : public Component {
  public:
    bool trackingOn = false;
    /// When false the camera keeps its own x.
    bool xFollow = true;
    Ref<GameObject> target;
    /// Fraction of the remaining distance covered per 60th of a second (not per second).
    float smoothSpeed = 0.025f;
    Vector3 offset;

    void Start() override;
    void LateUpdate() override;
};
