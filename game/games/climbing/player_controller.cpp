/*
 * Switches the runner between two poses and reports its contacts to the rules. A platform contact
 * starts the run, which lasts until `Jump`, called at start and by `JumpTrigger`.
 */
#include "game/games/climbing/player_controller.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "game/core/game_manager.h"
#include "game/games/climbing/platform_move.h"

void PlayerController::Jump() {
    if (Animator* a = anim.get()) {
        a->SetBool("Jump", true);
        a->SetBool("Grounded", false);
    }
    isRunning = false;
}

void PlayerController::Run() {
    if (Animator* a = anim.get()) {
        a->SetBool("Jump", false);
        a->SetBool("Grounded", true);
    }
    isRunning = true;
}

void PlayerController::Start() {
    rb = GetComponent<Rigidbody>();
    Jump();
}

void PlayerController::FixedUpdate() {
    // A kinematic body ignores forces and gravity, so the runner does not fall during a pause.
    if (Rigidbody* body = rb.get()) body->isKinematic = GameManager::isPaused;
    if (!isRunning) return;
    // Half the speed factor: factor 2 gives the animator 1.
    if (Animator* a = anim.get()) a->SetFloat("Speed", GameManager::speedFactor * 0.5f);
}

void PlayerController::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.collider ? collision.collider->gameObject() : nullptr;
    if (!other) return;
    if (other->CompareTag("Enemy")) {
        // The cube is already inactive when `LoseLife` runs.
        other->SetActive(false);
        if (GameManager* rules = gm.get()) rules->LoseLife();
    }
    if (other->CompareTag("Platform")) {
        Run();
        if (GameManager* rules = gm.get()) rules->PlatformReached();
        PlatformMove::isGoingUp = false;
        // Comes last, so listeners find the rules told and the platforms already set to slide.
        landed.Invoke();
    }
}
