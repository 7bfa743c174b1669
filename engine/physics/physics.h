#pragma once

#include "engine/math/ray.h"
#include "engine/math/vector.h"

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point;
    /// Surface normal at the point.
    Vector3 normal;
    /// From the ray's origin to the point.
    float distance = 0;
    Collider* collider = nullptr;

    Transform* transform() const;
    Rigidbody* rigidbody() const;
};

/// The physics world as game code sees it. Everything here does nothing (and ray casts miss)
/// when no physics module is running.
class Physics {
  public:
    static constexpr int kAllLayers = ~0;

    static Vector3 gravity() { return gravity_; }
    static void SetGravity(Vector3 g) { gravity_ = g; }
    /// Whether ray casts hit triggers.
    static inline bool queriesHitTriggers = true;

    /// The nearest collider whose object's layer is in `layerMask` along `ray`, no farther
    /// than `maxDistance`. A ray that starts inside a collider does not hit it. Ray casts see
    /// the world as the last fixed step (or `SyncTransforms`) left it, plus colliders enabled
    /// since.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e6f,
                        int layerMask = kAllLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = 1e6f, int layerMask = kAllLayers) {
        return Raycast(Ray{origin, direction}, hit, maxDistance, layerMask);
    }
    /// Stops (or restores) contacts and triggers between two colliders; it lasts as long as
    /// both colliders exist, through deactivation.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);
    /// Moves every body and collider to its object's current pose now, rather than at the next
    /// fixed step.
    static void SyncTransforms();

  private:
    static inline Vector3 gravity_{0, -9.81f, 0};
};
