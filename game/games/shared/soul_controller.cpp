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
    // The frame of the release and the next one, in which a figure that moves before the drag
    // reads the value finds the swipe: a 60th of a second's worth, not an easing's share.
    if (Input::GetMouseButtonUp(0) || Time::frameCount == swipeFrame_)
        return Velocity() * (1.0f / 60);
    return Direction() * Time::StepFraction(speed / 60, steps);
}

void SoulController::MoveSoul() {
    Vector3 p = transform()->position() + StepThisFrame();
    if (Input::GetMouseButtonUp(0)) swipeFrame_ = Time::frameCount + 1;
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
    if (other && other->CompareTag("ScoreItem")) GameManager::AddToScoreSingle();
}
