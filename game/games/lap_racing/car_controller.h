#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Collider;
class Rigidbody;

/// A physics-driven car for straight roads: launched forward by an impulse, steered sideways
/// from the keyboard. A shadow car is a frictionless trigger that other bodies pass through.
class CarController : public Component {
  public:
    Ref<Rigidbody> rb;
    Ref<Collider> col;
    /// Direction of the launch impulse.
    Vector3 moveDirection = {0, 0, 1};
    /// Size of the launch impulse.
    float moveSpeed = 2;
    bool isShadow = true;
    /// The body's linear drag while the car is not a shadow.
    float activeDrag = 0.1f;
    /// The last non-shadow car created.
    static inline Ref<CarController> Instance;
    /// Forward speed above which the car counts as moving.
    float moveThreshold = 0.00001f;

    /// An instant change of momentum of `moveDirection` x `moveSpeed`.
    void PushCar();
    bool IsCarMoving() const;
    /// The body's sideways speed from the shared drag value's velocity.
    void CheckDragInput();
    void CreateSingleton() { Instance = this; }

    void Awake() override;
    void Start() override { PushCar(); }
    void Update() override;
    void FixedUpdate() override;
};
