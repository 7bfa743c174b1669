#pragma once

// Engine-internal: the Bullet side of the physics components. Only the physics module's own
// sources include this header.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"
#include "engine/physics/collision.h"

class Collider;
class Component;
class Rigidbody;
class Transform;
struct BodyState;
struct RaycastHit;

struct Pose {
    Vector3 position;
    Quaternion rotation;
    bool operator==(const Pose&) const = default;
};

/// What a collider's shape was built from: kind, dimensions, centre and the object's scale.
using ShapeKey = std::array<float, 10>;

/// One registered collider. It is the shape of its rigid body (PRIMARY), a kinematic shape
/// carried along with a rigid body on its object or a parent (FOLLOWER), or STATIC.
struct ColliderBody {
    enum class Role { STATIC, FOLLOWER, PRIMARY };

    Collider* collider = nullptr;
    /// A new number every time the collider enters the world; contacts are keyed by it, so a
    /// collider that leaves and comes back starts its contacts afresh.
    uint32_t serial = 0;
    size_t index = 0;  // in PhysicsWorld::colliders_
    Role role = Role::STATIC;
    BodyState* body = nullptr;  // the rigid body it is attached to, if any
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // own object when not PRIMARY
    ShapeKey key{};
    bool trigger = false;
    Pose pose;  // last pose given to the own object

    btCollisionObject* bullet() const;
};

/// One registered rigid body.
struct BodyState {
    Rigidbody* rb = nullptr;
    size_t index = 0;  // in PhysicsWorld::bodies_
    std::unique_ptr<btRigidBody> body;
    /// Stands in for the shape while the body has no collider; it never collides.
    std::unique_ptr<btCollisionShape> placeholder;
    ColliderBody* primary = nullptr;
    std::vector<ColliderBody*> attached;
    /// The primary collider's centre, scaled, in the object's space: the body's origin.
    Vector3 offset;
    /// The object's pose as last read or written; a different pose means code moved it.
    Pose pose;
    // Settings as last given to Bullet.
    bool configured = false;
    bool kinematic = false;
    float mass = 0, drag = -1, angularDrag = -1, dragStep = 0;
    btVector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};
    bool continuous = false;
    const btCollisionShape* continuousShape = nullptr;
    Vector3 gravity{NAN, NAN, NAN};
    // A kinematic body's motion as code drives it: its poses (Bullet's, offset included) as
    // seen at the starts of the last two frames, at the scaled times of the frames that set
    // them. Steps move the body on along that motion, so it does not jerk when a step covers
    // one frame's motion and the next covers two.
    bool seen = false;
    Pose seenPose;
    btTransform seenFrom, seenTo;
    double seenFromAt = 0, seenToAt = 0;
};

class PhysicsWorld {
  public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the running physics module, or null.
    static PhysicsWorld* Active() { return active_; }
    /// Says once per world (or once before any) that `c` finds no physics module.
    static void WarnNoWorld(const Component* c);

    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* rb);
    void Remove(Rigidbody* rb);
    /// Drops everything kept about a collider that is being destroyed.
    void Forget(const Collider* c);

    /// Notes where code has put the kinematic bodies during the last frame.
    void BeginFrame();
    void Step(float dt);
    void DeliverContacts();
    void DeliverPresses();
    void SyncTransforms();

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask);
    void SetIgnored(Collider* a, Collider* b, bool ignore);
    bool IsIgnored(const Collider* a, const Collider* b) const;

    // Rigid body state for the component's accessors.
    static Vector3 Velocity(const BodyState& s);
    static Vector3 AngularVelocity(const BodyState& s);
    static void SetVelocity(BodyState& s, Vector3 v);
    static void SetAngularVelocity(BodyState& s, Vector3 w);
    static Vector3 CenterOfMass(const BodyState& s);
    static bool IsSleeping(const BodyState& s);
    static void WakeUp(BodyState& s);

  private:
    struct PairFilter;
    /// A pair of colliders that touches (or overlaps, for triggers), by key: the two serials,
    /// lower first, and whether it is a trigger pair.
    struct PairState {
        uint64_t key;
        uint32_t serialA, serialB;
        bool trigger;
    };
    /// One contact manifold of the step, seen from the pair's lower serial.
    struct ManifoldHit {
        uint64_t key;
        const btPersistentManifold* manifold;
        ColliderBody* a;
        ColliderBody* b;
        bool swapped;  // `a` is Bullet's body 1
        bool trigger;
        float closest;
    };
    struct ContactEvent {
        enum class Kind { COLLISION_ENTER, TRIGGER_ENTER, TRIGGER_EXIT };
        Kind kind;
        uint32_t serialA, serialB;
        std::vector<ContactPoint> points;  // as the lower serial sees them
    };

    // Placing colliders in the world.
    BodyState* AttachTarget(const Collider* c) const;
    void Rebuild(BodyState& s);
    void Place(ColliderBody& cb, BodyState* s, bool primary);
    void Unplace(ColliderBody& cb);
    void BuildShape(ColliderBody& cb);
    void ApplyBodyShape(BodyState& s);
    void AddToWorld(btCollisionObject* o);
    void RemoveFromWorld(btCollisionObject* o);
    /// Wakes the sleeping bodies whose bounds meet `o`'s, because `o` appears, goes, moves or
    /// changes under them.
    void WakeAround(const btCollisionObject* o);

    // The fixed step.
    void Compact();
    void SyncBodies(float dt, bool applyForces);
    /// Puts a kinematic body where it is at the end of the step that is about to run.
    void MoveKinematic(BodyState& s, const Pose& p);
    void SyncColliders();
    bool AnyAwake() const;
    void ApplySettings(BodyState& s, float dt);
    void UpdateMass(BodyState& s);
    void WriteBack();
    void GatherContacts();
    void AddEnter(const ManifoldHit* first, const ManifoldHit* last);
    void Deliver(const ContactEvent& e);
    ColliderBody* Alive(uint32_t serial) const;

    static inline PhysicsWorld* active_ = nullptr;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<PairFilter> filter_;

    std::vector<std::unique_ptr<ColliderBody>> colliders_;  // enable order; null once removed
    std::vector<std::unique_ptr<BodyState>> bodies_;        // enable order; null once removed
    bool needsCompact_ = false;
    uint32_t nextSerial_ = 1;
    std::unordered_map<uint32_t, ColliderBody*> bySerial_;
    std::set<std::pair<const Collider*, const Collider*>> ignored_;
    std::vector<PairState> touching_;  // sorted by key
    std::vector<PairState> nextTouching_;
    std::vector<ManifoldHit> hits_;
    std::vector<ContactEvent> events_;
    float lastDt_ = 0.02f;
    /// Scaled time of the last frame that began: code moved the kinematic bodies in it.
    double lastFrameTime_ = 0;
    int kinematicBodies_ = 0;
};
