#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class TouchSlide;

/// Moves a figure sideways at a speed proportional to how far the finger has slid, faster as
/// the game speeds up, within ±`maxWidth`.
class PlayerMoveQ : public Component {
  public:
    Ref<TouchSlide> slideInput;
    float currentVelocity = 0;
    float currentSpeed = 1;
    float baseSpeed = 2;
    float maxWidth = 2.5f;

    /// One frame's move along x, clamped to ±`maxWidth`.
    void MovePlayer();

    void Start() override;
    void Update() override;
};
