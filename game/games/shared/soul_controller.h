#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Animator;
class Collider;
class GameManager;

/// Flies a figure (the soul) over a rectangle at a fixed height, steered by the shared drag
/// value. Obstacles cost a life; score items score one (one for the figures together).
class SoulController : public Component {
  public:
    /// The figure's flying height, the height at which the drag rectangle is projected.
    static constexpr float kHeight = 3.5f;

    float xMin = -2, xMax = 2;
    float zMin = -3, zMax = 3;
    /// Velocity per unit of drag value.
    float speed = 20;
    Ref<Animator> anim;
    Ref<GameManager> gm;
    /// The surface the drag ray hits, which the figure passes through.
    Ref<Collider> inputPlatform;

    virtual Vector3 Velocity() const { return Direction() * speed; }
    virtual Vector3 Direction() const;

    /// One frame's move, clamped to the rectangle at `kHeight`.
    void MoveSoul();
    /// The move before the clamp. The drag value is the way to the finger, so the figure closes
    /// a share of it each frame: `speed` / 60 of it per 60th of a second, at any frame rate.
    /// Without a finger down the value is a one-off (the drag's starting value, or a released
    /// swipe, for the frame the figure reads it in) that moves the figure once, by a 60th of a
    /// second's worth.
    Vector3 StepThisFrame() const;

    void Awake() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

  private:
    /// The score item that scored last, and the fixed step it scored in.
    static inline const Collider* lastScored_ = nullptr;
    static inline double lastScoredAt_ = -1;
};
