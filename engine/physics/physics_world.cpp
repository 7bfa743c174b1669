#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace {

// A solid pair first counts as touching within this gap, so a body resting on another
// reports its contact even while the solver holds it a hair above the surface. Once
// touching, a pair stays so while Bullet keeps any contact point for it.
constexpr float kSolidTouch = 0.01f;
constexpr float kMinExtent = 1e-4f;
constexpr float kMinMass = 1e-7f;
constexpr float kDefaultMargin = 0.04f;
// Ray casts need an end point.
constexpr float kLongestRay = 1e6f;
// Ten solver passes, Bullet's default: with fewer, stacks dropped onto each other keep
// rocking and topple instead of settling and falling asleep.
constexpr int kSolverIterations = 10;
// A dynamic body slower than this (m/s, rad/s) for `kSleepAfter` seconds falls asleep until
// something touches, moves or changes near it. Bullet's own thresholds: lower ones keep tall
// stacks awake on the solver's leftover jitter until they topple.
constexpr float kSleepLinear = 0.8f;
constexpr float kSleepAngular = 1.0f;
constexpr float kSleepAfter = 1.0f;
// A continuous body is swept once it moves more than this share of its smallest half extent
// in a step, as a sphere of the other share's radius (inside the shape, so that grazing
// contacts do not stop it).
constexpr float kSweepThreshold = 1.0f;
constexpr float kSweepRadius = 0.8f;
// A kinematic body driven by code makes up this share of its lag behind the code's motion per
// step, unless it lags by more than a step's motion and `kLagMost` units (it goes there). A
// jump longer than the last step's motion and `kTeleport` units is a teleport.
constexpr float kCatchUp = 0.25f;
constexpr float kLagMost = 0.05f;
constexpr float kTeleport = 0.5f;
// Seconds within which two samples of a body's pose count as taken at the same moment (the
// frames' clock and the steps' round apart by up to a microsecond).
constexpr double kSameMoment = 1e-4;
// Bodies this close to a change are woken by it.
constexpr float kWakeMargin = 0.05f;

void PlaceAtRest(btRigidBody& b, const btTransform& wt) {
    b.setWorldTransform(wt);
    b.setInterpolationWorldTransform(wt);
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
}

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vector3 Vec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion Quat(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Pose PoseOf(const Transform* t) {
    return {t->position(), t->rotation()};
}

/// The Bullet transform of a shape whose centre sits at `offset` in the object's space.
btTransform BtPose(const Pose& p, Vector3 offset) {
    return btTransform(Bt(p.rotation), Bt(p.position + p.rotation * offset));
}

Vector3 ScaledCenter(const Collider& c) {
    return Vector3::Scale(c.center, c.transform()->lossyScale());
}

ShapeKey KeyOf(const Collider& c) {
    ShapeKey k{};
    k[0] = static_cast<float>(c.shape());
    switch (c.shape()) {
        case Collider::Shape::BOX: {
            Vector3 s = static_cast<const BoxCollider&>(c).size;
            k[1] = s.x, k[2] = s.y, k[3] = s.z;
            break;
        }
        case Collider::Shape::SPHERE:
            k[1] = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::Shape::CAPSULE: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            k[1] = cap.radius, k[2] = cap.height, k[3] = static_cast<float>(cap.direction);
            break;
        }
    }
    Vector3 s = c.transform()->lossyScale();
    k[4] = s.x, k[5] = s.y, k[6] = s.z;
    k[7] = c.center.x, k[8] = c.center.y, k[9] = c.center.z;
    return k;
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& c) {
    Vector3 scale = Abs(c.transform()->lossyScale());
    switch (c.shape()) {
        case Collider::Shape::BOX: {
            Vector3 half =
                Abs(Vector3::Scale(static_cast<const BoxCollider&>(c).size, scale)) * 0.5f;
            half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                    std::max(half.z, kMinExtent)};
            auto box = std::make_unique<btBoxShape>(Bt(half));
            // Bullet's margin lies inside the box; thin boxes need a thinner one.
            float smallest = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(kDefaultMargin, smallest * 0.25f));
            return box;
        }
        case Collider::Shape::SPHERE: {
            float r = std::fabs(static_cast<const SphereCollider&>(c).radius) *
                      std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(r, kMinExtent));
        }
        case Collider::Shape::CAPSULE: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            int axis = std::clamp(cap.direction, 0, 2);
            float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float r = std::max(std::fabs(cap.radius) * across, kMinExtent);
            float cylinder = std::max(0.0f, std::fabs(cap.height) * scale[axis] - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(0.5f);
}

void SetFlag(btCollisionObject* o, int flag, bool on) {
    int f = o->getCollisionFlags();
    o->setCollisionFlags(on ? (f | flag) : (f & ~flag));
}

uint64_t PairKey(uint32_t lo, uint32_t hi, bool trigger) {
    return (static_cast<uint64_t>(lo) << 32) | (static_cast<uint64_t>(hi) << 1) |
           (trigger ? 1u : 0u);
}

std::pair<const Collider*, const Collider*> Ordered(const Collider* a, const Collider* b) {
    return std::less<const Collider*>()(a, b) ? std::pair{a, b} : std::pair{b, a};
}

/// The components that hear about a collider's contacts: those of its object, and of its
/// rigid body's object when that is another one.
std::vector<Ref<Component>> Receivers(const Collider* c) {
    std::vector<Ref<Component>> out;
    const GameObject* g = c->gameObject();
    for (const auto& comp : g->components())
        out.emplace_back(comp.get());
    if (const Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != g)
        for (const auto& comp : rb->gameObject()->components())
            out.emplace_back(comp.get());
    return out;
}

bool warnedNoWorld = false;

/// Bullet's world, except that sleeping bodies cost nothing before the solver: Bullet damps and
/// predicts the motion of every dynamic body each step, awake or not.
class World : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  protected:
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
            body->applyDamping(dt);
            body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
        }
    }
};

}  // namespace

btCollisionObject* ColliderBody::bullet() const {
    if (object) return object.get();
    return role == Role::PRIMARY && body ? body->body.get() : nullptr;
}

// Decides which pairs Bullet looks at: never two static colliders, never two parts of one
// rigid body, never an ignored pair.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    const PhysicsWorld* world = nullptr;

    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        auto* a = static_cast<const ColliderBody*>(o0->getUserPointer());
        auto* b = static_cast<const ColliderBody*>(o1->getUserPointer());
        if (!a || !b) return false;
        if (!a->body && !b->body) return false;
        if (a->body && a->body == b->body) return false;
        if (!world->ignored_.empty() && world->IsIgnored(a->collider, b->collider)) return false;
        return true;
    }
};

PhysicsWorld::PhysicsWorld() {
    config_ = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ =
        std::make_unique<World>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    filter_ = std::make_unique<PairFilter>();
    filter_->world = this;
    world_->getPairCache()->setOverlapFilterCallback(filter_.get());
    // Static colliders move only when their transforms do; their bounds are updated then.
    world_->setForceUpdateAllAabbs(false);
    world_->getSolverInfo().m_numIterations = kSolverIterations;
    gDeactivationTime = kSleepAfter;  // Bullet's, for every world
    active_ = this;
    warnedNoWorld = false;
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& cb : colliders_) {
        if (!cb) continue;
        if (cb->object) world_->removeCollisionObject(cb->object.get());
        cb->collider->body_.ptr = nullptr;
    }
    for (auto& s : bodies_) {
        if (!s) continue;
        world_->removeRigidBody(s->body.get());
        s->rb->body_.ptr = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
    if (active_ == this) active_ = nullptr;
}

// ---- placing colliders and bodies ----

void PhysicsWorld::WarnNoWorld(const Component* c) {
    if (warnedNoWorld) return;
    warnedNoWorld = true;
    Log::Warning("Physics: no physics module is running; \"{}\" takes no part in physics",
                 c->name());
}

BodyState* PhysicsWorld::AttachTarget(const Collider* c) const {
    for (const Transform* t = c->transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->body_.ptr)
            return rb->body_.ptr;
    return nullptr;
}

void PhysicsWorld::AddToWorld(btCollisionObject* o) {
    if (btRigidBody* b = btRigidBody::upcast(o))
        world_->addRigidBody(b, 1, -1);
    else
        world_->addCollisionObject(o, 1, -1);
}

void PhysicsWorld::RemoveFromWorld(btCollisionObject* o) {
    if (!o->getBroadphaseHandle()) return;
    if (btRigidBody* b = btRigidBody::upcast(o))
        world_->removeRigidBody(b);
    else
        world_->removeCollisionObject(o);
}

void PhysicsWorld::WakeAround(const btCollisionObject* o) {
    struct Waker : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (btRigidBody* b = btRigidBody::upcast(obj); b && !b->isStaticOrKinematicObject())
                b->activate(true);
            return true;
        }
    };
    if (!o->getCollisionShape()) return;
    btVector3 lo, hi;
    o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
    btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    Waker waker;
    broadphase_->aabbTest(lo - margin, hi + margin, waker);
}

void PhysicsWorld::BuildShape(ColliderBody& cb) {
    cb.shape = MakeShape(*cb.collider);
    cb.key = KeyOf(*cb.collider);
}

void PhysicsWorld::Place(ColliderBody& cb, BodyState* s, bool primary) {
    cb.body = s;
    cb.trigger = cb.collider->isTrigger;
    BuildShape(cb);
    if (primary) {
        cb.role = ColliderBody::Role::PRIMARY;
        s->primary = &cb;
        ApplyBodyShape(*s);
        return;
    }
    Pose p = PoseOf(cb.collider->transform());
    cb.pose = p;
    btTransform wt = BtPose(p, ScaledCenter(*cb.collider));
    if (s) {
        // Carried along with a rigid body: a kinematic shape that follows its transform.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, cb.shape.get());
        auto body = std::make_unique<btRigidBody>(info);
        SetFlag(body.get(), btCollisionObject::CF_STATIC_OBJECT, false);
        SetFlag(body.get(), btCollisionObject::CF_KINEMATIC_OBJECT, true);
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setWorldTransform(wt);
        body->setInterpolationWorldTransform(wt);
        cb.object = std::move(body);
        cb.role = ColliderBody::Role::FOLLOWER;
    } else {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(cb.shape.get());
        SetFlag(o.get(), btCollisionObject::CF_STATIC_OBJECT, true);
        o->setWorldTransform(wt);
        cb.object = std::move(o);
        cb.role = ColliderBody::Role::STATIC;
    }
    SetFlag(cb.object.get(), btCollisionObject::CF_NO_CONTACT_RESPONSE, cb.trigger);
    cb.object->setUserPointer(&cb);
    AddToWorld(cb.object.get());
    // Sleeping objects keep their bounds until told; statics are moved by hand.
    if (cb.role == ColliderBody::Role::STATIC) cb.object->forceActivationState(ISLAND_SLEEPING);
    WakeAround(cb.object.get());
}

void PhysicsWorld::Unplace(ColliderBody& cb) {
    if (cb.role == ColliderBody::Role::PRIMARY && cb.body) {
        BodyState& s = *cb.body;
        s.primary = nullptr;
        ApplyBodyShape(s);
    } else if (cb.object) {
        WakeAround(cb.object.get());
        RemoveFromWorld(cb.object.get());
        cb.object.reset();
    }
    cb.role = ColliderBody::Role::STATIC;
    cb.body = nullptr;
    cb.shape.reset();
}

void PhysicsWorld::ApplyBodyShape(BodyState& s) {
    btRigidBody* b = s.body.get();
    if (b->getBroadphaseHandle()) WakeAround(b);
    RemoveFromWorld(b);
    const Vector3 oldOffset = s.offset;
    if (s.primary) {
        b->setCollisionShape(s.primary->shape.get());
        b->setUserPointer(s.primary);
        s.offset = ScaledCenter(*s.primary->collider);
        SetFlag(b, btCollisionObject::CF_NO_CONTACT_RESPONSE, s.primary->trigger);
    } else {
        b->setCollisionShape(s.placeholder.get());
        b->setUserPointer(nullptr);
        s.offset = Vector3::zero();
        SetFlag(b, btCollisionObject::CF_NO_CONTACT_RESPONSE, true);
    }
    // Kinematic motion seen so far was of the body's old origin.
    if (s.offset != oldOffset) s.seen = false;
    Pose p = PoseOf(s.rb->transform());
    s.pose = p;
    btTransform wt = BtPose(p, s.offset);
    b->setWorldTransform(wt);
    b->setInterpolationWorldTransform(wt);
    UpdateMass(s);
    AddToWorld(b);
    b->activate(true);
    WakeAround(b);
}

void PhysicsWorld::Rebuild(BodyState& s) {
    for (ColliderBody* cb : s.attached)
        Unplace(*cb);
    s.attached.clear();
    s.primary = nullptr;
    std::vector<ColliderBody*> found;
    for (Collider* c : s.rb->gameObject()->GetComponentsInChildren<Collider>(true))
        if (c->body_.ptr && AttachTarget(c) == &s) found.push_back(c->body_.ptr);
    // The body's own shape: the first solid collider on its object, else its first trigger.
    const GameObject* own = s.rb->gameObject();
    ColliderBody* primary = nullptr;
    for (int pass = 0; pass < 2 && !primary; ++pass)
        for (ColliderBody* cb : found)
            if (cb->collider->gameObject() == own && (pass == 1 || !cb->collider->isTrigger)) {
                primary = cb;
                break;
            }
    if (!primary) ApplyBodyShape(s);
    for (ColliderBody* cb : found)
        Place(*cb, &s, cb == primary);
    s.attached = std::move(found);
}

void PhysicsWorld::Add(Collider* c) {
    if (c->body_.ptr) return;
    auto owned = std::make_unique<ColliderBody>();
    ColliderBody* cb = owned.get();
    cb->collider = c;
    cb->serial = nextSerial_++;
    cb->index = colliders_.size();
    colliders_.push_back(std::move(owned));
    bySerial_[cb->serial] = cb;
    c->body_.ptr = cb;
    if (BodyState* s = AttachTarget(c))
        Rebuild(*s);
    else
        Place(*cb, nullptr, false);
}

void PhysicsWorld::Remove(Collider* c) {
    ColliderBody* cb = c->body_.ptr;
    if (!cb) return;
    BodyState* s = cb->body;
    bool wasPrimary = cb->role == ColliderBody::Role::PRIMARY;
    Unplace(*cb);
    if (s) std::erase(s->attached, cb);
    c->body_.ptr = nullptr;
    bySerial_.erase(cb->serial);
    colliders_[cb->index].reset();
    needsCompact_ = true;
    if (s && wasPrimary) Rebuild(*s);
}

void PhysicsWorld::Add(Rigidbody* rb) {
    if (rb->body_.ptr) return;
    auto owned = std::make_unique<BodyState>();
    BodyState* s = owned.get();
    s->rb = rb;
    s->index = bodies_.size();
    s->placeholder = std::make_unique<btSphereShape>(0.05f);
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, s->placeholder.get());
    s->body = std::make_unique<btRigidBody>(info);
    // Gravity is ours to give per body; the gyroscopic term is left out, as usual in games.
    s->body->setFlags((s->body->getFlags() | BT_DISABLE_WORLD_GRAVITY) &
                      ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    s->body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    bodies_.push_back(std::move(owned));
    rb->body_.ptr = s;
    ApplySettings(*s, lastDt_);
    ApplyBodyShape(*s);
    if (!s->kinematic) {
        s->body->setLinearVelocity(Bt(rb->velocityPending_ ? rb->velocity_ : Vector3::zero()));
        s->body->setAngularVelocity(
            Bt(rb->angularVelocityPending_ ? rb->angularVelocity_ : Vector3::zero()));
        rb->velocityPending_ = rb->angularVelocityPending_ = false;
    }

    // Colliders below it that were static, or carried by a rigid body further up, move here.
    std::vector<BodyState*> others;
    for (Collider* c : rb->gameObject()->GetComponentsInChildren<Collider>(true)) {
        ColliderBody* cb = c->body_.ptr;
        if (!cb || AttachTarget(c) != s) continue;
        if (cb->body && cb->body != s) {
            if (std::find(others.begin(), others.end(), cb->body) == others.end())
                others.push_back(cb->body);
        } else if (!cb->body) {
            Unplace(*cb);
        }
    }
    for (BodyState* o : others)
        Rebuild(*o);
    Rebuild(*s);
}

void PhysicsWorld::Remove(Rigidbody* rb) {
    BodyState* s = rb->body_.ptr;
    if (!s) return;
    if (s->configured && s->kinematic) --kinematicBodies_;
    std::vector<ColliderBody*> orphans = s->attached;
    for (ColliderBody* cb : orphans)
        Unplace(*cb);
    s->attached.clear();
    s->primary = nullptr;
    rb->velocity_ = Vec(s->body->getLinearVelocity());
    rb->angularVelocity_ = Vec(s->body->getAngularVelocity());
    rb->velocityPending_ = rb->angularVelocityPending_ = false;
    rb->body_.ptr = nullptr;
    RemoveFromWorld(s->body.get());
    bodies_[s->index].reset();
    needsCompact_ = true;
    std::vector<BodyState*> targets;
    for (ColliderBody* cb : orphans) {
        if (BodyState* t = AttachTarget(cb->collider)) {
            if (std::find(targets.begin(), targets.end(), t) == targets.end()) targets.push_back(t);
        } else {
            Place(*cb, nullptr, false);
        }
    }
    for (BodyState* t : targets)
        Rebuild(*t);
}

void PhysicsWorld::Forget(const Collider* c) {
    std::erase_if(ignored_, [c](const auto& p) { return p.first == c || p.second == c; });
}

// ---- settings ----

void PhysicsWorld::UpdateMass(BodyState& s) {
    btRigidBody* b = s.body.get();
    if (s.kinematic) {
        b->setMassProps(0, btVector3(0, 0, 0));
        // Bullet marks zero-mass bodies static; a kinematic body must stay in the moving set.
        SetFlag(b, btCollisionObject::CF_STATIC_OBJECT, false);
    } else {
        btVector3 inertia(0, 0, 0);
        b->getCollisionShape()->calculateLocalInertia(s.mass, inertia);
        b->setMassProps(s.mass, inertia);
    }
    b->updateInertiaTensor();
}

void PhysicsWorld::ApplySettings(BodyState& s, float dt) {
    const Rigidbody& rb = *s.rb;
    btRigidBody* b = s.body.get();
    bool massDirty = false;
    if (!s.configured || rb.isKinematic != s.kinematic) {
        bool wasKinematic = s.configured && s.kinematic;
        s.kinematic = rb.isKinematic;
        if (s.kinematic) ++kinematicBodies_;
        if (wasKinematic) --kinematicBodies_;
        // Motion seen while it was kinematic is no guide when it is kinematic again.
        s.seen = false;
        SetFlag(b, btCollisionObject::CF_KINEMATIC_OBJECT, s.kinematic);
        // Kinematic bodies never sleep: Bullet reads their motion only while they are awake.
        b->forceActivationState(s.kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        massDirty = true;
        if (wasKinematic) {
            // A body let go starts from rest unless code gave it a velocity.
            b->setLinearVelocity(Bt(s.rb->velocityPending_ ? rb.velocity_ : Vector3::zero()));
            b->setAngularVelocity(
                Bt(s.rb->angularVelocityPending_ ? rb.angularVelocity_ : Vector3::zero()));
            s.rb->velocityPending_ = s.rb->angularVelocityPending_ = false;
            b->setInterpolationWorldTransform(b->getWorldTransform());
        }
    }
    float mass = std::max(rb.mass, kMinMass);
    if (mass != s.mass) {
        s.mass = mass;
        massDirty = true;
    }
    if (massDirty && s.configured) UpdateMass(s);
    if (rb.drag != s.drag || rb.angularDrag != s.angularDrag || dt != s.dragStep) {
        s.drag = rb.drag;
        s.angularDrag = rb.angularDrag;
        s.dragStep = dt;
        // Bullet scales velocity by (1 - d)^dt each step; pick d so that the step divides it
        // by (1 + drag * dt).
        auto damping = [dt](float drag) {
            if (drag <= 0 || dt <= 0) return 0.0f;
            return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
        };
        b->setDamping(damping(rb.drag), damping(rb.angularDrag));
    }
    auto factor = [](Rigidbody::AxisLocks locks, bool all) {
        return btVector3(all || locks.x ? 0 : 1, all || locks.y ? 0 : 1, all || locks.z ? 0 : 1);
    };
    btVector3 linear = factor(rb.lockPosition, false);
    btVector3 angular = factor(rb.lockRotation, rb.freezeRotation);
    if (!s.configured || linear != s.linearFactor) {
        s.linearFactor = linear;
        b->setLinearFactor(linear);
        b->setLinearVelocity(b->getLinearVelocity() * linear);
    }
    if (!s.configured || angular != s.angularFactor) {
        s.angularFactor = angular;
        b->setAngularFactor(angular);
        b->setAngularVelocity(b->getAngularVelocity() * angular);
    }
    // Read only when needed: sleeping bodies should not cost a look at Bullet's side.
    if (rb.continuousCollision != s.continuous ||
        (s.continuous && b->getCollisionShape() != s.continuousShape)) {
        const btCollisionShape* shape = b->getCollisionShape();
        s.continuous = rb.continuousCollision;
        s.continuousShape = shape;
        float threshold = 0, radius = 0;
        if (s.continuous && shape) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            float smallest = std::min({half.x(), half.y(), half.z()});
            threshold = smallest * kSweepThreshold;
            radius = smallest * kSweepRadius;
        }
        b->setCcdMotionThreshold(threshold);
        b->setCcdSweptSphereRadius(radius);
    }
    Vector3 g = rb.useGravity ? Physics::gravity() : Vector3::zero();
    if (!s.configured || g != s.gravity) {
        s.gravity = g;
        b->setGravity(Bt(g));
        b->activate(true);
    }
    if (massDirty) b->activate(true);
    s.configured = true;
}

// ---- the fixed step ----

void PhysicsWorld::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(colliders_, [](const auto& p) { return !p; });
    std::erase_if(bodies_, [](const auto& p) { return !p; });
    for (size_t i = 0; i < colliders_.size(); ++i)
        colliders_[i]->index = i;
    for (size_t i = 0; i < bodies_.size(); ++i)
        bodies_[i]->index = i;
}

void PhysicsWorld::SyncBodies(float dt, bool applyForces) {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyState* s = bodies_[i].get();
        if (!s) continue;
        Rigidbody& rb = *s->rb;
        btRigidBody* b = s->body.get();
        if (applyForces) ApplySettings(*s, dt);
        Pose p = PoseOf(rb.transform());
        if (s->kinematic && applyForces) {
            // It moves over the step (and pushes what is in the way).
            MoveKinematic(*s, p);
            s->pose = p;
        } else if (p != s->pose) {
            s->pose = p;
            btTransform wt = BtPose(p, s->offset);
            b->setWorldTransform(wt);
            // A dynamic body is put there at once.
            if (!s->kinematic) {
                b->setInterpolationWorldTransform(wt);
                b->updateInertiaTensor();
                b->activate(true);
            }
        }
        if (!applyForces) continue;
        const Vector3 zero = Vector3::zero();
        bool pushed = rb.velocityPending_ || rb.angularVelocityPending_ || rb.force_ != zero ||
                      rb.torque_ != zero || rb.impulse_ != zero || rb.angularImpulse_ != zero;
        if (!s->kinematic && pushed) {
            if (rb.velocityPending_) b->setLinearVelocity(Bt(rb.velocity_) * s->linearFactor);
            if (rb.angularVelocityPending_)
                b->setAngularVelocity(Bt(rb.angularVelocity_) * s->angularFactor);
            b->applyCentralForce(Bt(rb.force_));
            b->applyTorque(Bt(rb.torque_));
            b->applyCentralImpulse(Bt(rb.impulse_));
            b->applyTorqueImpulse(Bt(rb.angularImpulse_));
            b->activate(true);
        }
        rb.velocityPending_ = rb.angularVelocityPending_ = false;
        rb.force_ = rb.torque_ = rb.impulse_ = rb.angularImpulse_ = Vector3::zero();
    }
}

void PhysicsWorld::BeginFrame() {
    const double setAt = lastFrameTime_;
    lastFrameTime_ = Time::timeAsDouble;
    if (kinematicBodies_ == 0) return;
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyState* s = bodies_[i].get();
        if (!s || !s->kinematic) continue;
        Pose p = PoseOf(s->rb->transform());
        btTransform wt = BtPose(p, s->offset);
        // A frame at a fixed step's moment (the clocks round apart by a hair) moved it without
        // time passing too: a speed over no time would fling it far off in the next step.
        if (s->seen && p != s->seenPose && setAt > s->seenToAt + kSameMoment) {
            s->seenFrom = s->seenTo;
            s->seenFromAt = s->seenToAt;
        } else {
            // Still, new, or moved without time passing: no motion to follow.
            s->seenFrom = wt;
            s->seenFromAt = setAt;
            // A body new to the world (a pooled object enabled, then put in place) starts
            // where it was put, at rest: from where it was enabled to there is no speed, and
            // taken as one it would carry the body on past any later jump.
            if (!s->seen) PlaceAtRest(*s->body, wt);
        }
        s->seenTo = wt;
        s->seenToAt = setAt;
        s->seenPose = p;
        s->seen = true;
    }
}

void PhysicsWorld::MoveKinematic(BodyState& s, const Pose& p) {
    btRigidBody* b = s.body.get();
    const double stepEnd = Time::fixedTime;
    if (!s.seen || p != s.seenPose) {
        // Moved since the frame began (in a fixed step, or before its first frame): it is
        // there by the end of this step.
        btTransform wt = BtPose(p, s.offset);
        b->setWorldTransform(wt);
        if (!s.seen) PlaceAtRest(*b, wt);
        s.seen = true;
        s.seenPose = p;
        s.seenFrom = s.seenTo = wt;
        s.seenFromAt = s.seenToAt = stepEnd;
        return;
    }
    const double span = s.seenToAt - s.seenFromAt;
    const double ahead = stepEnd - s.seenToAt;
    if (span <= kSameMoment || ahead <= 0) {
        b->setWorldTransform(s.seenTo);
        return;
    }
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(s.seenFrom, s.seenTo, static_cast<btScalar>(span), linear,
                                       angular);
    const btVector3 before = b->getInterpolationWorldTransform().getOrigin();
    const btVector3 was = b->getLinearVelocity();
    if ((s.seenTo.getOrigin() - before).length() > was.length() * lastDt_ + kTeleport) {
        // A jump far past the last step's motion is a teleport: the body goes where the code
        // put it, neither running on along the jump nor flinging what it touches.
        b->setWorldTransform(s.seenTo);
        b->setInterpolationWorldTransform(s.seenTo);
        // The jump is no motion to follow: a further step before the next frame (below 50
        // frames a second) would otherwise find the body there and run on at the jump's speed.
        s.seenFrom = s.seenTo;
        s.seenFromAt = s.seenToAt;
        return;
    }
    btTransform target;
    btTransformUtil::integrateTransform(s.seenTo, linear, angular, static_cast<btScalar>(ahead),
                                        target);
    // From where the last step left it, the body moves on at the code's velocity and makes up
    // a share of any lag (a motion that began between two samples), so that starting does not
    // jolt what it carries.
    const btVector3 coasted = before + linear * lastDt_;
    const btVector3 lag = target.getOrigin() - coasted;
    if (lag.length() <= linear.length() * lastDt_ + kLagMost)
        target.setOrigin(coasted + lag * kCatchUp);
    b->setWorldTransform(target);
}

void PhysicsWorld::SyncColliders() {
    for (size_t i = 0; i < colliders_.size(); ++i) {
        ColliderBody* cb = colliders_[i].get();
        if (!cb) continue;
        const Collider& c = *cb->collider;
        bool triggerChanged = c.isTrigger != cb->trigger;
        bool shapeChanged = KeyOf(c) != cb->key;
        if (cb->body && (triggerChanged || shapeChanged)) {
            // The body's primary shape, offset or mass may change with it.
            Rebuild(*cb->body);
            continue;
        }
        if (shapeChanged) {
            Unplace(*cb);
            Place(*cb, nullptr, false);
            continue;
        }
        if (triggerChanged) {
            cb->trigger = c.isTrigger;
            SetFlag(cb->object.get(), btCollisionObject::CF_NO_CONTACT_RESPONSE, cb->trigger);
            WakeAround(cb->object.get());
        }
        if (cb->role == ColliderBody::Role::PRIMARY) continue;
        Pose p = PoseOf(c.transform());
        if (p == cb->pose) continue;
        cb->pose = p;
        bool isStatic = cb->role == ColliderBody::Role::STATIC;
        if (isStatic) WakeAround(cb->object.get());
        cb->object->setWorldTransform(BtPose(p, ScaledCenter(c)));
        if (isStatic) {
            world_->updateSingleAabb(cb->object.get());
            WakeAround(cb->object.get());
        }
    }
}

void PhysicsWorld::WriteBack() {
    for (size_t i = 0; i < bodies_.size(); ++i) {
        BodyState* s = bodies_[i].get();
        // A sleeping body has not moved since it was last written.
        if (!s || s->kinematic || !s->body->isActive()) continue;
        const btTransform& wt = s->body->getWorldTransform();
        Quaternion r = Quat(wt.getRotation());
        Vector3 p = Vec(wt.getOrigin()) - r * s->offset;
        Transform* t = s->rb->transform();
        t->SetPositionAndRotation(p, r);
        s->pose = PoseOf(t);
    }
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    lastDt_ = dt;
    Compact();
    SyncBodies(dt, true);
    SyncColliders();
    // With every body asleep and nothing moved, Bullet's step would change nothing, and every
    // pair that touches goes on touching.
    if (!AnyAwake()) return;
    world_->stepSimulation(dt, 0);
    WriteBack();
    GatherContacts();
}

bool PhysicsWorld::AnyAwake() const {
    for (const auto& s : bodies_) {
        if (!s) continue;
        // Kinematic bodies, and the colliders carried along with a body, never sleep.
        if (s->kinematic || s->body->isActive()) return true;
        if (s->attached.size() > (s->primary ? 1u : 0u)) return true;
    }
    return false;
}

void PhysicsWorld::SyncTransforms() {
    Compact();
    SyncBodies(lastDt_, false);
    SyncColliders();
    world_->updateAabbs();
}

// ---- contacts ----

ColliderBody* PhysicsWorld::Alive(uint32_t serial) const {
    auto it = bySerial_.find(serial);
    return it == bySerial_.end() ? nullptr : it->second;
}

void PhysicsWorld::GatherContacts() {
    hits_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        auto* a = static_cast<ColliderBody*>(m->getBody0()->getUserPointer());
        auto* b = static_cast<ColliderBody*>(m->getBody1()->getUserPointer());
        if (!a || !b) continue;
        bool swapped = a->serial > b->serial;
        if (swapped) std::swap(a, b);
        bool trigger = a->trigger || b->trigger;
        float closest = m->getContactPoint(0).getDistance();
        for (int k = 1; k < points; ++k)
            closest = std::min(closest, m->getContactPoint(k).getDistance());
        hits_.push_back(
            {PairKey(a->serial, b->serial, trigger), m, a, b, swapped, trigger, closest});
    }
    // Sorted by key, the pairs of this step and of the last one merge in one walk, and events
    // come out in the order the colliders entered the world (not in Bullet's order).
    auto byKey = [](const ManifoldHit& x, const ManifoldHit& y) { return x.key < y.key; };
    // Bullet keeps its manifolds in much the same order from step to step.
    if (!std::is_sorted(hits_.begin(), hits_.end(), byKey))
        std::sort(hits_.begin(), hits_.end(), byKey);
    nextTouching_.clear();
    size_t old = 0;
    auto exitUpTo = [&](uint64_t key) {
        for (; old < touching_.size() && touching_[old].key < key; ++old) {
            const PairState& p = touching_[old];
            // A collider that left the world (deactivated, disabled) leaves without a word.
            if (p.trigger && Alive(p.serialA) && Alive(p.serialB))
                events_.push_back({ContactEvent::Kind::TRIGGER_EXIT, p.serialA, p.serialB, {}});
        }
    };
    for (size_t i = 0; i < hits_.size();) {
        size_t end = i + 1;
        float closest = hits_[i].closest;
        for (; end < hits_.size() && hits_[end].key == hits_[i].key; ++end)
            closest = std::min(closest, hits_[end].closest);
        const ManifoldHit& h = hits_[i];
        exitUpTo(h.key);
        bool was = old < touching_.size() && touching_[old].key == h.key;
        if (was) ++old;
        if (was || closest <= (h.trigger ? 0.0f : kSolidTouch)) {
            nextTouching_.push_back({h.key, h.a->serial, h.b->serial, h.trigger});
            if (!was) AddEnter(&hits_[i], &hits_[end - 1] + 1);
        }
        i = end;
    }
    exitUpTo(UINT64_MAX);
    touching_.swap(nextTouching_);
}

void PhysicsWorld::AddEnter(const ManifoldHit* first, const ManifoldHit* last) {
    ContactEvent e{
        first->trigger ? ContactEvent::Kind::TRIGGER_ENTER : ContactEvent::Kind::COLLISION_ENTER,
        first->a->serial,
        first->b->serial,
        {}};
    if (!first->trigger) {
        for (const ManifoldHit* h = first; h != last; ++h) {
            for (int k = 0; k < h->manifold->getNumContacts(); ++k) {
                const btManifoldPoint& pt = h->manifold->getContactPoint(k);
                // Bullet's normal points from body 1 towards body 0.
                Vector3 normal = Vec(pt.m_normalWorldOnB);
                if (h->swapped) normal = -normal;
                Vector3 mid =
                    (Vec(pt.getPositionWorldOnA()) + Vec(pt.getPositionWorldOnB())) * 0.5f;
                e.points.push_back({mid, normal, pt.getDistance(), h->a->collider, h->b->collider});
            }
        }
    }
    events_.push_back(std::move(e));
}

void PhysicsWorld::DeliverContacts() {
    std::vector<ContactEvent> batch;
    batch.swap(events_);
    for (const ContactEvent& e : batch)
        Deliver(e);
}

void PhysicsWorld::Deliver(const ContactEvent& e) {
    // Either collider may have left the world in an earlier callback of this step.
    ColliderBody* ca = Alive(e.serialA);
    ColliderBody* cb = Alive(e.serialB);
    if (!ca || !cb) return;
    Collider* a = ca->collider;
    Collider* b = cb->collider;
    auto send = [](Collider* self, auto&& call) {
        for (const Ref<Component>& r : Receivers(self)) {
            Component* comp = r.get();
            if (comp && comp->gameObject()->activeInHierarchy()) call(comp);
        }
    };
    switch (e.kind) {
        case ContactEvent::Kind::COLLISION_ENTER: {
            Collision forA{b, b->gameObject(), b->transform(), b->attachedRigidbody(), e.points};
            Collision forB{a, a->gameObject(), a->transform(), a->attachedRigidbody(), e.points};
            for (ContactPoint& p : forB.contacts) {
                p.normal = -p.normal;
                std::swap(p.thisCollider, p.otherCollider);
            }
            send(a, [&](Component* c) { c->OnCollisionEnter(forA); });
            if (Alive(e.serialB)) send(b, [&](Component* c) { c->OnCollisionEnter(forB); });
            break;
        }
        case ContactEvent::Kind::TRIGGER_ENTER:
            send(a, [&](Component* c) { c->OnTriggerEnter(b); });
            if (Alive(e.serialB)) send(b, [&](Component* c) { c->OnTriggerEnter(a); });
            break;
        case ContactEvent::Kind::TRIGGER_EXIT:
            send(a, [&](Component* c) { c->OnTriggerExit(b); });
            if (Alive(e.serialB)) send(b, [&](Component* c) { c->OnTriggerExit(a); });
            break;
    }
}

// ---- presses ----

void PhysicsWorld::DeliverPresses() {
    if (!Input::GetMouseButtonDown(0) || Input::PressTakenByUi()) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    SyncTransforms();
    RaycastHit hit;
    Ray ray = cam->ScreenPointToRay(Input::mousePosition());
    if (!Raycast(ray, hit, cam->farClipPlane, Physics::kAllLayers)) return;
    for (const Ref<Component>& r : Receivers(hit.collider))
        if (Component* c = r.get(); c && c->gameObject()->activeInHierarchy()) c->OnMouseDown();
}

// ---- queries ----

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        unsigned mask;
        bool hitTriggers;
        Callback(const btVector3& from, const btVector3& to, unsigned m, bool t)
            : ClosestRayResultCallback(from, to), mask(m), hitTriggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            auto* cb = static_cast<const ColliderBody*>(o->getUserPointer());
            if (!cb || (cb->collider->isTrigger && !hitTriggers)) return false;
            int layer = cb->collider->gameObject()->layer;
            return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
        }
    };
    Vector3 dir = ray.direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
    float length = std::min(maxDistance, kLongestRay);
    btVector3 from = Bt(ray.origin), to = Bt(ray.origin + dir * length);
    Callback cb(from, to, static_cast<unsigned>(layerMask), Physics::queriesHitTriggers);
    world_->rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    hit.point = Vec(cb.m_hitPointWorld);
    hit.normal = Vec(cb.m_hitNormalWorld).normalized();
    hit.distance = cb.m_closestHitFraction * length;
    hit.collider =
        static_cast<const ColliderBody*>(cb.m_collisionObject->getUserPointer())->collider;
    return true;
}

void PhysicsWorld::SetIgnored(Collider* a, Collider* b, bool ignore) {
    if (!a || !b || a == b) return;
    auto key = Ordered(a, b);
    ColliderBody* ca = a->body_.ptr;
    ColliderBody* cbb = b->body_.ptr;
    btCollisionObject* oa = ca ? ca->bullet() : nullptr;
    btCollisionObject* ob = cbb ? cbb->bullet() : nullptr;
    if (oa) WakeAround(oa);
    if (ob) WakeAround(ob);
    if (ignore) {
        if (!ignored_.insert(key).second) return;
        if (oa && ob && oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
            world_->getPairCache()->removeOverlappingPair(
                oa->getBroadphaseHandle(), ob->getBroadphaseHandle(), dispatcher_.get());
    } else {
        if (ignored_.erase(key) == 0) return;
        // Bullet only pairs objects when their bounds start to overlap: enter `a` afresh.
        if (oa && ob) {
            RemoveFromWorld(oa);
            AddToWorld(oa);
            if (ca->role == ColliderBody::Role::STATIC) oa->forceActivationState(ISLAND_SLEEPING);
        }
    }
}

bool PhysicsWorld::IsIgnored(const Collider* a, const Collider* b) const {
    return ignored_.count(Ordered(a, b)) > 0;
}

// ---- rigid body state ----

Vector3 PhysicsWorld::Velocity(const BodyState& s) {
    return Vec(s.body->getLinearVelocity());
}

Vector3 PhysicsWorld::AngularVelocity(const BodyState& s) {
    return Vec(s.body->getAngularVelocity());
}

void PhysicsWorld::SetVelocity(BodyState& s, Vector3 v) {
    s.body->setLinearVelocity(Bt(v) * s.body->getLinearFactor());
    s.body->activate(true);
}

void PhysicsWorld::SetAngularVelocity(BodyState& s, Vector3 w) {
    s.body->setAngularVelocity(Bt(w) * s.body->getAngularFactor());
    s.body->activate(true);
}

Vector3 PhysicsWorld::CenterOfMass(const BodyState& s) {
    return Vec(s.body->getCenterOfMassPosition());
}

bool PhysicsWorld::IsSleeping(const BodyState& s) {
    return s.body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyState& s) {
    s.body->activate(true);
}
