#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

/// Flies a bullet along `direction` at `speed`, spinning faster for a longer drag, and takes a
/// point off for a bullet that passes `zLimit` (it goes back to its pool). Stands still while
/// the game is paused.
class BulletMove : public Component {
  public:
    /// World units per second.
    float speed = 10;
    /// y is 0 when set through the spawner or `SetMoveDirection`.
    Vector3 direction;
    /// World depth at which a missed bullet is removed.
    float zLimit = 45;

    Vector3 MoveDirection() const { return direction; }
    void SetMoveDirection(Vector3 v) { direction = {v.x, 0, v.z}; }

    void MoveBullet();
    void CheckBounds();

    void Update() override;
};
