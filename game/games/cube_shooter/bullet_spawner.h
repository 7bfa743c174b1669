#pragma once

#include "engine/math/vector.h"
#include "game/services/spawner.h"

/// Turns a forward drag (the shared drag value) into a bullet that starts where the drag
/// began, held inside a box in front of the player, and flies the drag's way. Bind
/// `RequestBullet` to the event that ends a drag.
class BulletSpawner : public Spawner {
  public:
    /// Least forward (z) drag that fires (fixed).
    float threshold = 0.5f;
    /// Half-width of the firing box (fixed).
    float xLimit = 4;
    /// Near edge of the firing box (fixed); the far edge is `kFarEdge`.
    float zLimit = -6;
    static constexpr float kFarEdge = -1.75f;

    /// Fires one bullet when the drag's z is above `threshold`.
    void RequestBullet();
    /// The drag's start clamped into the firing box, at the spawner's height.
    Vector3 GetSpawnPosition() override;
};
