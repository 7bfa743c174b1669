/*
 * Passes game-side physics calls to the active world, which is looked up afresh on each call, so
 * no pointer to it is kept here.
 */
#include "engine/physics/physics.h"

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

// A miss leaves `hit` as it was, so read it only after a true result.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w && w->Raycast(ray, hit, maxDistance, layerMask);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->SetIgnored(a, b, ignore);
}

// Without a world the answer is false, even for a pair passed to IgnoreCollision earlier.
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w && w->IsIgnored(a, b);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->SyncTransforms();
}
