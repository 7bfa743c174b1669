/*
 * Holds one rigid body kinematic until it is pushed, then returns it to the world position
 * recorded when it was enabled.
 */
#include "game/games/cube_shooter/cuber_piece.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"

void CuberPiece::OnEnable() {
    startPos = transform()->position();
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
}

void CuberPiece::AddForce(float amnt, Vector3 pos) {
    Rigidbody* body = rb.get();
    if (!body) return;
    // Forces don't move a kinematic body, so it is freed before the push.
    body->isKinematic = false;
    body->AddForceAtPosition(Vector3(0, 0, 1) * amnt, pos);
    Log::Debug("CuberPiece: pushed at ({}, {}, {})", pos.x, pos.y, pos.z);
}

void CuberPiece::ResetPosition() {
    transform()->SetPosition(startPos);
    if (Rigidbody* body = rb.get()) body->isKinematic = true;
}
