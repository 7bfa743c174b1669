#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"

/// Carries a pooled piece of the flight (an obstacle, a score item, a lyric) toward the
/// figures along -z at `speed` times the game's speed factor, and switches it off once it
/// has passed behind them, which returns it to its pool. A piece that touched a figure
/// (`Spend`) leaves at its next frame or fixed step, whichever comes first.
class SoulDrift : public Component {
  public:
    /// World units per second at speed factor 1.
    float speed = 6;
    /// Below this z the piece is behind the camera's view and goes back to its pool.
    float endZ = -9;
    /// Degrees per second about y, for the items' sparkle.
    float spin = 0;
    /// Called when a figure first touches the piece (a score item taken: the scene rewards
    /// it).
    EventList<> onTouch;

    /// Marks the piece as used up: it stays out of play from its next frame.
    void Spend() { spent_ = true; }
    bool spent() const { return spent_; }

    void OnEnable() override { spent_ = false; }
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider* other) override;
    void OnCollisionEnter(const Collision& collision) override;

  private:
    void Touched();
    bool spent_ = false;
};
