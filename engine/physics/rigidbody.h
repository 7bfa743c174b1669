#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/physics_handle.h"

struct BodyState;

enum class ForceMode {
    /// Newtons, applied over the next step (mass matters).
    FORCE,
    /// Acceleration over the next step (mass does not matter).
    ACCELERATION,
    /// An instant change of momentum.
    IMPULSE,
    /// An instant change of velocity.
    VELOCITY_CHANGE
};

/// Makes its object's colliders move under physics. A dynamic body is moved by the
/// simulation, which writes its pose back to the transform after every fixed step; a
/// kinematic one follows its transform and pushes dynamic bodies aside. Moving a dynamic
/// body's transform in code moves the body there. Settings are read at every fixed step;
/// forces take effect in the next step.
class Rigidbody : public Component {
  public:
    Rigidbody() { receivesFrameSteps_ = false; }

    /// Kilograms; values at or below zero count as a tiny mass.
    float mass = 1;
    /// Linear drag: each step the velocity is divided by (1 + drag * step).
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    /// Keeps the body from turning under contacts and forces.
    bool freezeRotation = false;

    /// One switch per world axis.
    struct AxisLocks {
        bool x = false, y = false, z = false;
        bool operator==(const AxisLocks&) const = default;
    };
    /// World axes along which contacts, forces and velocities never move the body (a runner
    /// that stays in its plane); velocity set by code along them is dropped.
    AxisLocks lockPosition;
    /// World axes about which the body never turns; `freezeRotation` locks all three.
    AxisLocks lockRotation;
    /// Sweeps the body along its motion each step, so that a small fast body stops at a thin
    /// collider instead of passing through it between two steps. Costs a shape cast per step
    /// while the body moves more than about half its thickness in one.
    bool continuousCollision = false;

    /// World units per second.
    Vector3 velocity() const;
    /// Ignored while kinematic (the transform drives the body). A kinematic body's velocity is
    /// the one it moves at: code that moves its transform every frame moves it smoothly, each
    /// step to where the motion of the last two frames leads, so that riders are carried.
    void SetVelocity(Vector3 v);
    /// Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    /// Ignored while kinematic or not in the world.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::FORCE);
    /// A force at a world point, which also turns the body about its centre of mass.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::FORCE);

    /// A dynamic body that has moved slower than 0.8 units/s and turned slower than 1 rad/s
    /// for a second sleeps (costs next to nothing, and stays exactly put) until something
    /// touches, moves or changes near it, or code pushes it.
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    PhysicsHandle<BodyState> body_;
    // Set by code while the body could not take them (out of the world, or kinematic until
    // the next step); applied when it can.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool velocityPending_ = false;
    bool angularVelocityPending_ = false;
    // Accumulated until the next step (forces in newtons, impulses in momentum).
    Vector3 force_, torque_, impulse_, angularImpulse_;
};
