#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"

/// Drops a card's cap onto it each time the cap is shown: it starts `height` above its place
/// and falls there under `gravity`, with a small bounce at the end. Only the cap's own local
/// position moves.
class CapDrop : public Component {
  public:
    /// Local units above its place when shown.
    float height = 2.5f;
    /// Local units per second squared.
    float gravity = 40;
    /// Share of the landing speed kept by the bounce.
    float bounce = 0.25f;

    /// Whether the cap is still on its way down.
    bool falling() const { return offset_ > 0 || speed_ > 0; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

  private:
    Vector3 rest_;
    float offset_ = 0;
    float speed_ = 0;  // upwards positive
    bool bounced_ = false;
};
