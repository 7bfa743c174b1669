#pragma once

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_handle.h"

struct ColliderBody;
class Rigidbody;

/// A shape that takes part in the physics world while it is active and enabled. It moves
/// with the rigid body on its object or the nearest parent (see `attachedRigidbody`); without
/// one it is static and follows its object's transform.
///
/// Callbacks reach every component of the collider's object (and of the attached rigid
/// body's object, when that is another one), enabled or not, while the object is active:
/// `OnCollisionEnter` when two solid colliders start touching, `OnTriggerEnter` /
/// `OnTriggerExit` when a trigger and another collider start or stop overlapping, and
/// `OnMouseDown` when the pointer goes down over it (the nearest collider under it, seen from
/// the main camera). Of two colliders that meet, at least one must have a rigid body (dynamic
/// or kinematic); two static colliders never meet. Deactivating an object removes its
/// colliders silently (no exit); enabling one again while overlapping enters again.
class Collider : public Component {
  public:
    enum class Shape { BOX, SPHERE, CAPSULE };

    /// A trigger reports overlaps and does not push anything.
    bool isTrigger = false;
    /// Centre of the shape in the object's own space.
    Vector3 center;

    Shape shape() const { return shape_; }
    /// The rigid body this collider moves with, or null when it is static or not in the world.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    ~Collider() override;

  protected:
    explicit Collider(Shape s) : shape_(s) { receivesFrameSteps_ = false; }

  private:
    friend class PhysicsWorld;
    Shape shape_;
    PhysicsHandle<ColliderBody> body_;
};

/// A box of `size` (object space, scaled by the object's scale) around `center`.
class BoxCollider : public Collider {
  public:
    BoxCollider() : Collider(Shape::BOX) {}
    Vector3 size = Vector3::one();
};

/// A sphere; the largest of the object's scale factors scales the radius.
class SphereCollider : public Collider {
  public:
    SphereCollider() : Collider(Shape::SPHERE) {}
    float radius = 0.5f;
};

/// A capsule along the object's x (0), y (1) or z (2) axis; `height` is the whole length,
/// caps included.
class CapsuleCollider : public Collider {
  public:
    CapsuleCollider() : Collider(Shape::CAPSULE) {}
    float radius = 0.5f;
    float height = 2;
    int direction = 1;
};
