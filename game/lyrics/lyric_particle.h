#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class Transform;

/// Moves a lyric object: it rises, goes back to its pool above a fixed height, and turns its
/// text toward a target.
class LyricParticle : public Component {
  public:
    /// Rise in world units per second at `GameManager.FactorPercent` 1.
    float speed = 1;
    /// The point to face; none leaves the rotation alone.
    Ref<Transform> player;

    /// Objects above this height are switched off.
    static constexpr float maxHeight = 20;

    /// One step of the rise (every frame).
    void MoveUp();

    void Update() override { MoveUp(); }
};
