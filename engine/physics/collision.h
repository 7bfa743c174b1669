#pragma once

#include <vector>

#include "engine/math/vector.h"

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    /// World position, midway between the two surfaces.
    Vector3 point;
    /// Unit normal pointing from the other collider towards this one.
    Vector3 normal;
    /// Negative while the two overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A new contact, as one of the two objects sees it. The pointers are valid during the
/// callback only.
struct Collision {
    /// The other collider, its object and transform, and the rigid body it moves with (or null).
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;
    /// At least one point.
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    /// The point at `index`, or a default point when out of range.
    ContactPoint GetContact(int index) const {
        if (index < 0 || index >= contactCount()) return {};
        return contacts[static_cast<size_t>(index)];
    }
};
