#pragma once

#include "engine/core/object.h"
#include "game/games/shared/soul_controller.h"

class Collider;

/// The soul's mirror: it flies the opposite way to the drag and passes through the soul.
class MateController : public SoulController {
  public:
    /// The soul's collider.
    Ref<Collider> main;

    Vector3 Direction() const override { return -SoulController::Direction(); }

    void Awake() override;
    /// Moves even while the game is paused; the paused frame time is 0 anyway.
    void Update() override;
};
