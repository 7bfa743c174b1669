#include "game/games/shared/soul_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "game/core/game_manager.h"
#include "game/games/shared/center_drag.h"

Vector3 SoulController::Direction() const {
    return CenterDrag::moveVector;
}

Vector3 SoulController::StepThisFrame() const {
    const float steps = Time::frameSteps;
    // A 60th of a second (or a stopped clock): the move as it was tuned.
    if (steps == 1 || steps <= 0) return Velocity() * Time::deltaTime;
    // Without a finger down the value is no way to a finger but a one-off: the drag's starting
    // value, or a released swipe (which a figure that moves before the drag component reads in
    // the frame after the release). It moves the figure by a 60th of a second's worth, not by
    // an easing's share that would grow with the frame.
    if (!Input::GetMouseButton(0)) return Velocity() * (1.0f / 60);
    return Direction() * Time::StepFraction(speed / 60, steps);
}

void SoulController::MoveSoul() {
    Vector3 p = transform()->position() + StepThisFrame();
    transform()->SetPosition(
        {Mathf::Clamp(p.x, xMin, xMax), kHeight, Mathf::Clamp(p.z, zMin, zMax)});
}

void SoulController::Awake() {
    if (Animator* a = anim.get()) {
        a->SetBool("Fly", true);
        a->SetFloat("Speed", 2);
        a->SetFloat("H", 2);
    }
    if (Collider* own = GetComponent<Collider>(); own && inputPlatform)
        Physics::IgnoreCollision(own, inputPlatform.get());
}

void SoulController::Update() {
    if (GameManager::isPaused) return;
    MoveSoul();
}

void SoulController::OnCollisionEnter(const Collision& collision) {
    if (!collision.collider || !collision.collider->CompareTag("Obstacle")) return;
    if (gm) gm->LoseLife();
}

void SoulController::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("ScoreItem")) return;
    // An item that both figures touch in the same step scores once, as it does when one
    // touches it a step before the other and it is gone.
    if (other == lastScored_ && Time::fixedTime == lastScoredAt_) return;
    lastScored_ = other;
    lastScoredAt_ = Time::fixedTime;
    GameManager::AddToScoreSingle();
}
