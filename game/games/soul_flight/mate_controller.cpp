/*
 * Reuses the soul's setup and movement, adding a collision exemption between the two figures and
 * dropping the pause check.
 */
#include "game/games/soul_flight/mate_controller.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

void MateController::Awake() {
    SoulController::Awake();
    if (Collider* own = GetComponent<Collider>(); own && main)
        Physics::IgnoreCollision(main.get(), own);
}

void MateController::Update() {
    MoveSoul();
}
