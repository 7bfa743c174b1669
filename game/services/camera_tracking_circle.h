#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

/// A camera that watches its target after the frame's other work: turning only, circling the
/// world's vertical axis on the target's side, or easing to a point behind the target.
class CameraTrackingCircle : public Component {
  public:
    enum class TrackingMode { NONE = 0, DIRECT = 1, CIRCLE = 2, BEHIND = 3 };

    TrackingMode mode = TrackingMode::NONE;
    Ref<GameObject> target;
    /// Fraction of the remaining distance covered per 60th of a second (not per second).
    float smoothSpeed = 0.025f;
    float radius = 10;
    /// The camera's starting position; CIRCLE keeps its height, BEHIND scales the target's
    /// axes by it.
    Vector3 offset;

    void Start() override;
    void LateUpdate() override;

  private:
    void Circle(Vector3 targetPosition);
    void Behind(const Transform& targetTransform);
};
