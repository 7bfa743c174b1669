/*
 * Enters the collider into the active physics world when enabled and takes it out when disabled or
 * destroyed.
 */
#include "engine/physics/collider.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

Rigidbody* Collider::attachedRigidbody() const {
    return body_.ptr && body_.ptr->body ? body_.ptr->body->rb : nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Active())
        w->Add(this);
    else
        PhysicsWorld::WarnNoWorld(this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->Remove(this);
}

Collider::~Collider() {
    if (PhysicsWorld* w = PhysicsWorld::Active()) {
        w->Remove(this);
        // Ignored pairs outlast disabling and are keyed by address, so they must go now or a later
        // collider at this address could inherit them.
        w->Forget(this);
    }
}
