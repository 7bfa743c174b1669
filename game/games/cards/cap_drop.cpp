/*
 * Moves a cap by hand-rolled physics: Awake stores the resting position, OnEnable restarts the
 * drop, and Update integrates speed and offset until both are zero.
 */
#include "game/games/cards/cap_drop.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

void CapDrop::Awake() {
    rest_ = transform()->localPosition;
}

void CapDrop::OnEnable() {
    offset_ = height;
    speed_ = 0;
    bounced_ = false;
    transform()->localPosition = rest_ + Vector3(0, offset_, 0);
}

void CapDrop::Update() {
    // Landing leaves offset 0 but an upward speed, so both are tested.
    if (offset_ <= 0 && speed_ == 0) return;
    const float dt = Time::deltaTime;
    speed_ -= gravity * dt;
    offset_ += speed_ * dt;
    if (offset_ <= 0) {
        offset_ = 0;
        // One small bounce, then it rests.
        speed_ = bounced_ ? 0 : -speed_ * bounce;
        bounced_ = true;
    }
    transform()->localPosition = rest_ + Vector3(0, offset_, 0);
}
