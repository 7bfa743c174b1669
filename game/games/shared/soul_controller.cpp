#include "game/games/shared/soul_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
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

void SoulController::MoveSoul() {
    Vector3 p = transform()->position() + Velocity() * Time::deltaTime;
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
