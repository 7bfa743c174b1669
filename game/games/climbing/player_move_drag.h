#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Rigidbody;

/// Slides a rigid body sideways towards the finger while it is down, and stops it otherwise.
/// Only the sideways part of the velocity is ever set; the rest is zeroed every frame, and again
/// before each further physics step of a frame longer than one step (below 50 frames a second),
/// so that gravity pulls on the figure as it does at 60.
class PlayerMoveDrag : public Component {
  public:
    Vector3 touchPosition;
    Ref<Rigidbody> rb;
    Vector3 direction;
    float moveSpeed = 25;
    /// The figure's depth in front of the main camera, taken at start.
    float slideZ = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    Vector3 velocity_;
    int lastStepFrame_ = -1;
};
