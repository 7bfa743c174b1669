/*
 * Drives a rigid body through its velocity: an impulse at the start or on the space key sends it
 * off, and held steering keys set its sideways speed in the fixed step. Update reapplies drag and
 * trigger state from isShadow, so changing that flag takes effect on the next frame.
 */
#include "game/games/lap_racing/car_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/games/shared/center_drag.h"

void CarController::Awake() {
    rb = GetComponent<Rigidbody>();
    col = GetComponent<Collider>();
    if (!isShadow) Instance = this;
}

void CarController::PushCar() {
    // An impulse is divided by the body's mass: at size 2, a mass of 1 gains 2 units a second and
    // a mass of 2 gains 1.
    if (Rigidbody* body = rb.get()) body->AddForce(moveDirection * moveSpeed, ForceMode::IMPULSE);
}

bool CarController::IsCarMoving() const {
    const Rigidbody* body = rb.get();
    return body && body->velocity().z > moveThreshold;
}

void CarController::CheckDragInput() {
    Rigidbody* body = rb.get();
    if (!body) return;
    Vector3 v = body->velocity();
    v.x = CenterDrag::Velocity().x;
    body->SetVelocity(v);
}

void CarController::Update() {
    if (Input::GetKeyDown(KeyCode::SPACE)) PushCar();
    if (Input::GetKeyDown(KeyCode::P)) Time::timeScale = 0;
    Rigidbody* body = rb.get();
    Collider* c = col.get();
    if (body) body->drag = isShadow ? 0 : activeDrag;
    if (c && c->isTrigger != isShadow) c->isTrigger = isShadow;
}

void CarController::FixedUpdate() {
    Rigidbody* body = rb.get();
    if (!body) return;
    const bool left = Input::GetKey(KeyCode::LEFT_ARROW) || Input::GetKey(KeyCode::A);
    const bool right = Input::GetKey(KeyCode::RIGHT_ARROW) || Input::GetKey(KeyCode::D);
    // Sideways speed copies forward speed, so z 3 gives x -3, a 45 degree heading. With both sides
    // held, right wins because it is applied last.
    if (left) {
        const Vector3 v = body->velocity();
        body->SetVelocity({-v.z, v.y, v.z});
    }
    if (right) {
        const Vector3 v = body->velocity();
        body->SetVelocity({v.z, v.y, v.z});
    }
}
