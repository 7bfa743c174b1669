/*
 * Gives game code its access to a physics body and holds what the body cannot take yet. Enabling
 * registers the component with the active PhysicsWorld, which body_ then leads to. A velocity goes
 * straight to a dynamic body, or else waits in a field with its pending flag raised. Forces and
 * impulses only add up here, as linear and angular sums.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/physics/physics_world.h"

namespace {

// With a mass of 0 the mass-scaled modes would add nothing, and a negative mass would reverse
// them.
constexpr float kMinMass = 1e-7f;

}  // namespace

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Active())
        w->Add(this);
    else
        PhysicsWorld::WarnNoWorld(this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->Remove(this);
}

Vector3 Rigidbody::velocity() const {
    // While a value is pending, the getter returns what code set, not the body's present motion.
    if (body_.ptr && !velocityPending_) return PhysicsWorld::Velocity(*body_.ptr);
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    velocity_ = v;
    // Tests the state last given to Bullet, whereas AddForce tests isKinematic, which code can
    // change between steps.
    if (body_.ptr && !body_.ptr->kinematic) {
        PhysicsWorld::SetVelocity(*body_.ptr, v);
        velocityPending_ = false;
    } else {
        velocityPending_ = true;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (body_.ptr && !angularVelocityPending_) return PhysicsWorld::AngularVelocity(*body_.ptr);
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    angularVelocity_ = w;
    if (body_.ptr && !body_.ptr->kinematic) {
        PhysicsWorld::SetAngularVelocity(*body_.ptr, w);
        angularVelocityPending_ = false;
    } else {
        angularVelocityPending_ = true;
    }
}

bool Rigidbody::IsSleeping() const {
    return body_.ptr && PhysicsWorld::IsSleeping(*body_.ptr);
}

void Rigidbody::WakeUp() {
    if (body_.ptr) PhysicsWorld::WakeUp(*body_.ptr);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!body_.ptr || isKinematic) return;
    float m = std::max(mass, kMinMass);
    switch (mode) {
        case ForceMode::FORCE:
            force_ += force;
            break;
        case ForceMode::ACCELERATION:
            // Scaled to a force: acceleration 3 at mass 2 adds 6.
            force_ += force * m;
            break;
        case ForceMode::IMPULSE:
            impulse_ += force;
            break;
        case ForceMode::VELOCITY_CHANGE:
            impulse_ += force * m;
            break;
    }
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!body_.ptr || isKinematic) return;
    // Adds the linear part; the rest adds only the turn.
    AddForce(force, mode);
    float m = std::max(mass, kMinMass);
    Vector3 arm = position - PhysicsWorld::CenterOfMass(*body_.ptr);
    Vector3 turn = Vector3::Cross(arm, force);
    switch (mode) {
        case ForceMode::FORCE:
            torque_ += turn;
            break;
        case ForceMode::ACCELERATION:
            torque_ += turn * m;
            break;
        case ForceMode::IMPULSE:
            angularImpulse_ += turn;
            break;
        case ForceMode::VELOCITY_CHANGE:
            angularImpulse_ += turn * m;
            break;
    }
}
