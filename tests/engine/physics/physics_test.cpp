#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "tests/engine/core/recorder.h"

namespace {

using Calls = std::vector<std::string>;

/// Writes "<object>.<callback>:<other object>" into one shared list.
class ContactLog : public Component {
  public:
    static inline Calls calls;
    /// The latest collision each object heard of, by object name.
    static inline std::map<std::string, Collision> collisions;

    ContactLog() { receivesFrameSteps_ = false; }
    void OnCollisionEnter(const Collision& c) override {
        calls.push_back(name() + ".enter:" + c.gameObject->name);
        collisions[name()] = c;
    }
    void OnTriggerEnter(Collider* other) override {
        calls.push_back(name() + ".triggerEnter:" + other->name());
    }
    void OnTriggerExit(Collider* other) override {
        calls.push_back(name() + ".triggerExit:" + other->name());
    }
    void OnMouseDown() override { calls.push_back(name() + ".mouseDown"); }
};

enum class Motion { STATIC, KINEMATIC, DYNAMIC };

class PhysicsTest : public EngineTest {
  protected:
    PhysicsTest() {
        input = engine.AddModule<InputModule>();
        engine.AddModule<PhysicsModule>();
        ContactLog::calls.clear();
        ContactLog::collisions.clear();
    }

    static GameObject* Body(const std::string& name, Vector3 at, Motion motion) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(at);
        o->AddComponent<ContactLog>();
        if (motion != Motion::STATIC)
            o->AddComponent<Rigidbody>()->isKinematic = motion == Motion::KINEMATIC;
        return o;
    }
    static GameObject* Box(const std::string& name, Vector3 at, Vector3 size, Motion motion,
                           bool trigger = false) {
        GameObject* o = Body(name, at, motion);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    static GameObject* Ball(const std::string& name, Vector3 at, float radius, Motion motion) {
        GameObject* o = Body(name, at, motion);
        o->AddComponent<SphereCollider>()->radius = radius;
        return o;
    }
    static GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}, Motion::STATIC); }
    static Calls TakeContacts() {
        Calls out = std::move(ContactLog::calls);
        ContactLog::calls.clear();
        return out;
    }
    void RunSeconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    InputModule* input;
};

TEST_F(PhysicsTest, FallingBoxLandsOnTheFloorWithOneEnter) {
    Floor();
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, Motion::DYNAMIC);
    RunSeconds(0.4f);
    EXPECT_TRUE(TakeContacts().empty());
    EXPECT_LT(box->transform()->position().y, 1.5f);  // it falls...
    RunSeconds(2.6f);
    // ...lands once, each side hears of the other, and it does not enter again while resting.
    EXPECT_EQ(TakeContacts(), (Calls{"Floor.enter:Box", "Box.enter:Floor"}));
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity().magnitude(), 0, 0.05f);
    // Each side sees the other; the points lie on the floor's top and the normals point from
    // the other collider towards the one that hears of it.
    struct View {
        const char* who;
        Collider* other;
        Rigidbody* otherBody;
        float normalY;
    };
    for (View v : {View{"Floor", box->GetComponent<Collider>(), box->GetComponent<Rigidbody>(), -1},
                   View{"Box", GameObject::Find("Floor")->GetComponent<Collider>(), nullptr, 1}}) {
        SCOPED_TRACE(v.who);
        const Collision& c = ContactLog::collisions[v.who];
        ASSERT_GE(c.contactCount(), 1);
        EXPECT_EQ(c.collider, v.other);
        EXPECT_EQ(c.rigidbody, v.otherBody);
        for (const ContactPoint& p : c.contacts) {
            EXPECT_NEAR(p.point.y, 0, 0.05f);
            EXPECT_NEAR(p.normal.y, v.normalY, 1e-3f);
            EXPECT_EQ(p.otherCollider, v.other);
        }
    }
}

TEST_F(PhysicsTest, BodyPassingThroughATriggerEntersAndExitsOnce) {
    struct Case {
        const char* name;
        Motion motion;
    };
    for (Case k : {Case{"velocity", Motion::DYNAMIC}, Case{"moved by code", Motion::KINEMATIC}}) {
        SCOPED_TRACE(k.name);
        GameObject* gate = Box("Gate", {0, 0, 5}, {4, 4, 1}, Motion::STATIC, true);
        GameObject* ball = Ball("Ball", {0, 0, 0}, 0.5f, k.motion);
        auto* rb = ball->GetComponent<Rigidbody>();
        rb->useGravity = false;
        rb->SetVelocity({0, 0, 5});
        for (int f = 0; f < 150; ++f) {
            if (k.motion == Motion::KINEMATIC) ball->transform()->Translate({0, 0, 5.0f / 60});
            Frames(1);
        }
        EXPECT_EQ(TakeContacts(), (Calls{"Gate.triggerEnter:Ball", "Ball.triggerEnter:Gate",
                                         "Gate.triggerExit:Ball", "Ball.triggerExit:Gate"}));
        // A trigger does not push.
        EXPECT_NEAR(ball->transform()->position().z, 12.5f, 0.1f);
        EXPECT_NEAR(ball->transform()->position().x, 0, 1e-4f);
        Destroy(gate);
        Destroy(ball);
        Frames(1);
    }
}

TEST_F(PhysicsTest, IgnoredPairPassesThroughEachOther) {
    struct Case {
        bool ignore;
        Calls calls;
    };
    for (const Case& k : {Case{true, {}}, Case{false, {"Left.enter:Right", "Right.enter:Left"}}}) {
        SCOPED_TRACE(k.ignore);
        GameObject* left = Ball("Left", {-3, 0, 0}, 0.5f, Motion::DYNAMIC);
        GameObject* right = Ball("Right", {3, 0, 0}, 0.5f, Motion::DYNAMIC);
        auto* a = left->GetComponent<Rigidbody>();
        auto* b = right->GetComponent<Rigidbody>();
        a->useGravity = b->useGravity = false;
        a->SetVelocity({4, 0, 0});
        b->SetVelocity({-4, 0, 0});
        Physics::IgnoreCollision(left->GetComponent<Collider>(), right->GetComponent<Collider>(),
                                 k.ignore);
        RunSeconds(1.5f);
        EXPECT_EQ(TakeContacts(), k.calls);
        if (k.ignore) {
            EXPECT_NEAR(left->transform()->position().x, 3, 0.05f);
            EXPECT_NEAR(right->transform()->position().x, -3, 0.05f);
        } else {
            EXPECT_LT(left->transform()->position().x, right->transform()->position().x);
        }
        Destroy(left);
        Destroy(right);
        Frames(1);
    }
}

TEST_F(PhysicsTest, IgnoringLastsThroughDeactivationAndCanBeUndone) {
    GameObject* ghost = Box("Ghost", {0, 0, 0}, {1, 1, 1}, Motion::KINEMATIC);
    GameObject* wall = Box("Wall", {0, 0, 0}, {1, 1, 1}, Motion::STATIC);
    auto* g = ghost->GetComponent<Collider>();
    auto* w = wall->GetComponent<Collider>();
    Physics::IgnoreCollision(g, w);
    EXPECT_TRUE(Physics::GetIgnoreCollision(w, g));
    RunSeconds(0.1f);
    ghost->SetActive(false);
    ghost->SetActive(true);
    RunSeconds(0.1f);
    EXPECT_TRUE(TakeContacts().empty());
    // Restored while overlapping: the pair meets at the next step (the wall first: the ghost
    // entered the world again after it).
    Physics::IgnoreCollision(g, w, false);
    RunSeconds(0.1f);
    EXPECT_EQ(TakeContacts(), (Calls{"Wall.enter:Ghost", "Ghost.enter:Wall"}));
}

TEST_F(PhysicsTest, DeactivatingLeavesSilentlyAndReactivatingEntersAgain) {
    Floor();
    Box("Zone", {0, 0.5f, 0}, {3, 1, 3}, Motion::STATIC, true);
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Motion::DYNAMIC);
    RunSeconds(0.5f);
    EXPECT_EQ(TakeContacts(), (Calls{"Floor.enter:Crate", "Crate.enter:Floor",
                                     "Zone.triggerEnter:Crate", "Crate.triggerEnter:Zone"}));
    crate->SetActive(false);
    RunSeconds(0.5f);
    EXPECT_TRUE(TakeContacts().empty());
    crate->SetActive(true);
    RunSeconds(0.5f);
    EXPECT_EQ(TakeContacts(), (Calls{"Floor.enter:Crate", "Crate.enter:Floor",
                                     "Zone.triggerEnter:Crate", "Crate.triggerEnter:Zone"}));
    // Disabling just the collider does the same.
    crate->GetComponent<Collider>()->SetEnabled(false);
    RunSeconds(0.1f);
    EXPECT_TRUE(TakeContacts().empty());
}

TEST_F(PhysicsTest, RayCastReturnsTheNearestHitInTheMask) {
    Box("Near", {0, 0, 5}, {1, 1, 1}, Motion::STATIC);
    Box("Middle", {0, 0, 10}, {1, 1, 1}, Motion::STATIC)->layer = 3;
    Ball("Far", {0, 0, 15}, 0.5f, Motion::KINEMATIC)->layer = 3;
    struct Case {
        const char* expect;  // null for a miss
        float maxDistance;
        int mask;
        float distance;
    };
    const Case cases[] = {
        {"Near", 100, Physics::kAllLayers, 4.5f},
        {"Middle", 100, 1 << 3, 9.5f},
        {"Far", 100, 1 << 3 | 1 << 4, 14.5f},
        {nullptr, 4, Physics::kAllLayers, 0},
        {nullptr, 100, 1 << 5, 0},
    };
    // Colliders are in the world as soon as they are enabled (no step needed), but settle
    // their fields at the next step.
    Frames(1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expect ? k.expect : "miss");
        RaycastHit hit;
        bool found = Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, k.maxDistance, k.mask);
        if (k.mask == (1 << 3 | 1 << 4)) {
            // Hide the middle box: the far ball is next on layer 3.
            ASSERT_TRUE(found);
            EXPECT_EQ(hit.collider->name(), "Middle");
            GameObject::Find("Middle")->SetActive(false);
            found = Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, k.maxDistance, k.mask);
        }
        ASSERT_EQ(found, k.expect != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->name(), k.expect);
        EXPECT_NEAR(hit.distance, k.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, k.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
        EXPECT_EQ(hit.transform(), hit.collider->transform());
    }
}

TEST_F(PhysicsTest, RayCastsSeeTriggersUnlessTold) {
    Box("Zone", {0, 0, 5}, {1, 1, 1}, Motion::STATIC, true);
    Box("Wall", {0, 0, 8}, {1, 1, 1}, Motion::STATIC);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_EQ(hit.collider->name(), "Zone");
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
    Physics::queriesHitTriggers = true;
    EXPECT_EQ(hit.collider->name(), "Wall");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
}

TEST_F(PhysicsTest, ForcesImpulsesAndDragChangeVelocity) {
    GameObject* o = Ball("Puck", {0, 0, 0}, 0.5f, Motion::DYNAMIC);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->mass = 2;
    // An impulse is a change of momentum, applied in the next step.
    rb->AddForce({0, 0, 6}, ForceMode::IMPULSE);
    EXPECT_EQ(rb->velocity(), Vector3::zero());
    Frames(2);
    EXPECT_NEAR(rb->velocity().z, 3, 1e-4f);
    // A force acts over one step: 10 N on 2 kg for 0.02 s.
    rb->AddForce({10, 0, 0});
    Frames(2);
    EXPECT_NEAR(rb->velocity().x, 0.1f, 1e-4f);
    rb->AddForce({1, 0, 0}, ForceMode::VELOCITY_CHANGE);
    Frames(2);
    EXPECT_NEAR(rb->velocity().x, 1.1f, 1e-4f);
    // A push off the centre also turns it.
    rb->AddForceAtPosition({0, 0, 2}, o->transform()->position() + Vector3{1, 0, 0},
                           ForceMode::IMPULSE);
    Frames(2);
    EXPECT_NEAR(rb->velocity().z, 4, 1e-3f);
    EXPECT_GT(std::fabs(rb->angularVelocity().y), 1);
    // Drag brings it to rest; gravity pulls when on.
    rb->drag = 5;
    RunSeconds(3);
    EXPECT_LT(rb->velocity().magnitude(), 0.01f);
    rb->useGravity = true;
    rb->drag = 0;
    RunSeconds(1);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.2f);
}

TEST_F(PhysicsTest, DragDividesVelocityEveryStep) {
    GameObject* o = Ball("Puck", {0, 0, 0}, 0.5f, Motion::DYNAMIC);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 1;
    rb->SetVelocity({0, 0, 10});
    Frames(6);  // five fixed steps
    EXPECT_NEAR(rb->velocity().z, 10 / std::pow(1.02f, 5), 1e-2f);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformsAndIgnoreForces) {
    GameObject* o = Box("Lift", {0, 0, 0}, {1, 1, 1}, Motion::KINEMATIC);
    auto* rb = o->GetComponent<Rigidbody>();
    rb->AddForce({0, 100, 0}, ForceMode::IMPULSE);
    RunSeconds(0.5f);
    EXPECT_EQ(o->transform()->position(), Vector3::zero());
    o->transform()->SetPosition({0, 0, 10});
    Frames(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // Let go, it falls from where code put it; made kinematic again, it holds still.
    rb->isKinematic = false;
    RunSeconds(0.5f);
    EXPECT_LT(o->transform()->position().y, -0.5f);
    EXPECT_NEAR(o->transform()->position().z, 10, 1e-4f);
    rb->isKinematic = true;
    Vector3 held = o->transform()->position();
    RunSeconds(0.5f);
    EXPECT_EQ(o->transform()->position(), held);
}

TEST_F(PhysicsTest, DynamicBodyMovedByCodeJumpsThere) {
    GameObject* o = Ball("Ball", {0, 5, 0}, 0.5f, Motion::DYNAMIC);
    RunSeconds(0.5f);
    o->transform()->SetPosition({7, 5, 0});
    Frames(2);
    EXPECT_NEAR(o->transform()->position().x, 7, 1e-4f);
    EXPECT_GT(o->transform()->position().y, 4.8f);
}

TEST_F(PhysicsTest, SleepingBodiesWakeWhenTheWorldChangesAroundThem) {
    struct Case {
        const char* change;
        void (*apply)(GameObject* floor);
        bool falls;
        Calls calls;
    };
    const Case cases[] = {
        {"nothing", [](GameObject*) {}, false, {}},
        {"floor disabled",
         [](GameObject* f) { f->GetComponent<Collider>()->SetEnabled(false); },
         true,
         {}},
        {"floor deactivated", [](GameObject* f) { f->SetActive(false); }, true, {}},
        {"floor moved down",
         [](GameObject* f) {
             f->transform()->Translate({0, -0.5f, 0});
         },
         true,
         {"Floor.enter:Box", "Box.enter:Floor"}},
        {"floor made a trigger",
         [](GameObject* f) { f->GetComponent<Collider>()->isTrigger = true; },
         true,
         {"Floor.triggerEnter:Box", "Box.triggerEnter:Floor"}},
        {"trigger appears around it",
         [](GameObject*) {
             Box("Zone", {0, 0.5f, 0}, {2, 2, 2}, Motion::STATIC, true);
         },
         false,
         {"Box.triggerEnter:Zone", "Zone.triggerEnter:Box"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        GameObject* floor = Floor();
        GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Motion::DYNAMIC);
        auto* rb = box->GetComponent<Rigidbody>();
        RunSeconds(4);
        EXPECT_TRUE(rb->IsSleeping());
        TakeContacts();
        k.apply(floor);
        RunSeconds(0.5f);
        EXPECT_EQ(box->transform()->position().y < 0.25f, k.falls);
        EXPECT_EQ(TakeContacts(), k.calls);
        Destroy(floor);
        Destroy(box);
        if (GameObject* zone = GameObject::Find("Zone")) Destroy(zone);
        Frames(1);
    }
}

TEST_F(PhysicsTest, ColliderTurnedIntoATriggerLetsBodiesThrough) {
    GameObject* floor = Floor();
    GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Motion::DYNAMIC);
    RunSeconds(0.5f);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    TakeContacts();
    box->GetComponent<Collider>()->isTrigger = true;
    RunSeconds(0.5f);
    EXPECT_LT(box->transform()->position().y, -0.5f);
    EXPECT_EQ(TakeContacts(), (Calls{"Floor.triggerEnter:Box", "Box.triggerEnter:Floor"}));
    (void)floor;
}

TEST_F(PhysicsTest, InstantiatedCopiesGetBodiesOfTheirOwn) {
    Floor();
    GameObject* original = GameObject::CreateTemplate("Crate");
    original->AddComponent<ContactLog>();
    original->AddComponent<Rigidbody>();
    original->AddComponent<BoxCollider>();
    GameObject* a = Instantiate(original, {-2, 3, 0}, Quaternion::identity());
    GameObject* b = Instantiate(original, {2, 1, 0}, Quaternion::identity());
    RunSeconds(2);
    EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(a->transform()->position().x, -2, 0.01f);
    EXPECT_EQ(original->transform()->position(), Vector3::zero());
    EXPECT_EQ(TakeContacts().size(), 4u);
    // A copy of a live object starts where it is put, at rest.
    GameObject* c = Instantiate(a, {0, 3, 0}, Quaternion::identity());
    RunSeconds(2);
    EXPECT_NEAR(c->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(a->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsTest, ChildColliderMovesWithItsParentsBodyAndReportsToIt) {
    Floor();
    GameObject* parent = Box("Runner", {0, 3, 0}, {1, 1, 1}, Motion::DYNAMIC);
    GameObject* feet = GameObject::Create("Feet");
    feet->transform()->SetParent(parent->transform(), false);
    feet->transform()->localPosition = {0, -0.5f, 0};
    auto* sensor = feet->AddComponent<SphereCollider>();
    sensor->radius = 0.2f;
    sensor->isTrigger = true;
    EXPECT_EQ(sensor->attachedRigidbody(), parent->GetComponent<Rigidbody>());
    RunSeconds(2);
    Calls calls = TakeContacts();
    // The parent hears of its child's trigger too, and lands on its own box.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Runner.triggerEnter:Floor"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Runner.enter:Floor"), calls.end());
    EXPECT_NEAR(parent->transform()->position().y, 0.5f, 0.02f);
    // Without its rigid body the child collider is static.
    parent->GetComponent<Rigidbody>()->SetEnabled(false);
    EXPECT_EQ(sensor->attachedRigidbody(), nullptr);
}

TEST_F(PhysicsTest, PointerDownPressesTheColliderUnderIt) {
    GameObject* camObject = GameObject::Create("Camera");
    camObject->tag = "MainCamera";
    camObject->transform()->SetPosition({0, 0, -10});
    Camera* cam = camObject->AddComponent<Camera>();
    Box("Left", {-2, 0, 0}, {1, 1, 1}, Motion::STATIC);
    Box("Right", {2, 0, 0}, {1, 1, 1}, Motion::STATIC);
    Box("Behind", {2, 0, 3}, {1, 1, 1}, Motion::STATIC);
    Vector2 right = cam->WorldToScreenPoint({2, 0.3f, 0}).xy();
    Vector2 empty = cam->WorldToScreenPoint({0, 3, 0}).xy();
    input->AddScript({
        TimedInputEvent::AtFrame(2, InputEvent::PointerDown(right)),
        TimedInputEvent::AtFrame(4, InputEvent::PointerUp(right)),
        TimedInputEvent::AtFrame(5, InputEvent::PointerDown(empty)),
        TimedInputEvent::AtFrame(6, InputEvent::PointerUp(empty)),
    });
    Frames(7);
    // Once, on the nearest collider, while held or released nothing more.
    EXPECT_EQ(TakeContacts(), (Calls{"Right.mouseDown"}));
}

TEST(PhysicsWithoutModule, CollidersWarnOnceAndRayCastsMiss) {
    Log::SetEcho(false, false);
    Log::Clear();
    Engine engine;
    GameObject* o = GameObject::Create("Lonely");
    o->AddComponent<Rigidbody>();
    o->AddComponent<BoxCollider>();
    EXPECT_EQ(Log::WarningCount(), 1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(o->GetComponent<Rigidbody>()->velocity(), Vector3::zero());
    engine.RunFrame(1.0 / 60);
}

}  // namespace

namespace {

/// Moves its object upward in `Update`, as game code moves a platform every frame.
class Lift : public Component {
  public:
    float speed = 0;
    void Update() override {
        transform()->SetPosition(transform()->position() + Vector3{0, speed * Time::deltaTime, 0});
    }
};

// 60 Hz frames over 50 Hz steps: each step sees one or two frames of the platform's motion.
TEST_F(PhysicsTest, AKinematicPlatformMovedEveryFrameCarriesItsRiderSmoothly) {
    struct Case {
        float speed, seconds;
    };
    for (Case c : {Case{6, 2}, Case{1, 4}}) {
        SCOPED_TRACE(c.speed);
        GameObject* platform = Box("Platform", {0, 0, 0}, {4, 0.5f, 4}, Motion::KINEMATIC);
        auto* lift = platform->AddComponent<Lift>();
        GameObject* rider = Box("Rider", {0, 0.76f, 0}, {1, 1, 1}, Motion::DYNAMIC);
        auto* body = rider->GetComponent<Rigidbody>();
        Frames(2);  // the rider rests on the platform, and then it starts to rise
        lift->speed = c.speed;
        RunSeconds(0.5f);
        float worst = 0;
        for (int frame = 0; frame < static_cast<int>(c.seconds * 60); ++frame) {
            Frames(1);
            worst = std::max(worst, std::fabs(body->velocity().y - c.speed));
        }
        EXPECT_EQ(TakeContacts(), (Calls{"Platform.enter:Rider", "Rider.enter:Platform"}));
        EXPECT_LT(worst, 0.05f * c.speed);
        EXPECT_NEAR(platform->GetComponent<Rigidbody>()->velocity().y, c.speed, 1e-3f * c.speed);
        // It rides on top, neither sinking in nor hopping.
        float gap = rider->transform()->position().y - platform->transform()->position().y;
        EXPECT_NEAR(gap, 0.75f, 0.03f + c.speed / 60);
        Destroy(platform);
        Destroy(rider);
        Frames(1);
    }
}

TEST_F(PhysicsTest, LockedAxesNeitherMoveNorTurn) {
    Floor();
    GameObject* runner = Box("Runner", {0, 0.5f, 0}, {1, 1, 1}, Motion::DYNAMIC);
    auto* body = runner->GetComponent<Rigidbody>();
    body->lockPosition.z = true;
    body->lockRotation = {true, true, false};
    GameObject* ball = Ball("Ball", {-3, 0.9f, 0.6f}, 0.3f, Motion::DYNAMIC);
    ball->GetComponent<Rigidbody>()->SetVelocity({12, 0, -2});
    Frames(1);
    body->SetVelocity({1, 2, 4});
    body->AddForceAtPosition({0, 0, 30}, {0.5f, 1, 0.5f}, ForceMode::IMPULSE);
    bool hit = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        EXPECT_EQ(runner->transform()->position().z, 0);
        EXPECT_EQ(body->velocity().z, 0);
        // Turning about z alone keeps its forward axis on the world's.
        Vector3 forward = runner->transform()->rotation() * Vector3{0, 0, 1};
        EXPECT_NEAR(forward.z, 1, 1e-4f);
        hit = hit || runner->transform()->position().x > 0.05f;
    }
    EXPECT_TRUE(hit);  // the ball struck it, and it moved along x only
}

TEST_F(PhysicsTest, ContinuousCollisionStopsASmallFastBodyAtAThinWall) {
    struct Case {
        const char* what;
        bool continuous;
        Motion wall;
        bool ball;
    };
    for (Case c : {Case{"without", false, Motion::STATIC, false},
                   Case{"box at a static wall", true, Motion::STATIC, false},
                   Case{"box at a kinematic wall", true, Motion::KINEMATIC, false},
                   Case{"ball at a static wall", true, Motion::STATIC, true}}) {
        SCOPED_TRACE(c.what);
        GameObject* wall = Box("Wall", {5, 0, 0}, {0.5f, 4, 4}, c.wall);
        GameObject* shot = c.ball ? Ball("Shot", {0.9f, 0, 0}, 0.1f, Motion::DYNAMIC)
                                  : Box("Shot", {0.9f, 0, 0}, {0.2f, 0.2f, 0.2f}, Motion::DYNAMIC);
        auto* body = shot->GetComponent<Rigidbody>();
        body->useGravity = false;
        body->continuousCollision = c.continuous;
        body->SetVelocity({60, 0, 0});
        RunSeconds(0.5f);
        Calls calls = TakeContacts();
        if (c.continuous) {
            EXPECT_EQ(calls, (Calls{"Wall.enter:Shot", "Shot.enter:Wall"}));
            EXPECT_LT(shot->transform()->position().x, 5);
        } else {
            // Without it, one step starts before the wall and the next ends past it.
            EXPECT_TRUE(calls.empty());
            EXPECT_GT(shot->transform()->position().x, 5.25f);
        }
        Destroy(wall);
        Destroy(shot);
        Frames(1);
    }
}

TEST_F(PhysicsTest, RestingStacksFallAsleepAndStayPut) {
    Floor();
    std::vector<GameObject*> boxes;
    for (int tower = 0; tower < 4; ++tower)
        for (int level = 0; level < 6; ++level)
            boxes.push_back(Box("Box", {tower * 1.5f, 0.25f + level * 0.5f, 0}, {0.5f, 0.5f, 0.5f},
                                Motion::DYNAMIC));
    Frames(300);
    std::vector<Vector3> rested;
    for (GameObject* b : boxes) {
        EXPECT_TRUE(b->GetComponent<Rigidbody>()->IsSleeping());
        rested.push_back(b->transform()->position());
    }
    Frames(600);
    for (size_t i = 0; i < boxes.size(); ++i) {
        Vector3 p = boxes[i]->transform()->position();
        EXPECT_EQ(p, rested[i]);
        // Still where it was stacked, give or take the solver's settling.
        EXPECT_NEAR(p.x, static_cast<float>(i / 6) * 1.5f, 0.05f);
        EXPECT_NEAR(p.y, 0.25f + static_cast<float>(i % 6) * 0.5f, 0.02f);
    }
}

}  // namespace

namespace {

TEST_F(PhysicsTest, AKinematicBodyMovedFarInOneFrameGoesThereWithoutOvershooting) {
    GameObject* platform = Box("Platform", {0, 0, 0}, {2, 0.5f, 2}, Motion::KINEMATIC);
    auto* lift = platform->AddComponent<Lift>();
    lift->speed = 1;
    // Past where the platform is put: a body that ran on along the jump would enter it.
    Box("Beyond", {0, 17, 0}, {4, 10, 4}, Motion::STATIC, true);
    RunSeconds(0.5f);
    for (int i = 0; i < 6; ++i) {
        // One frame's jump of 10 units, at each phase of the frames against the steps.
        platform->transform()->SetPosition(platform->transform()->position() + Vector3{0, 10, 0});
        Frames(3);
        platform->transform()->SetPosition(platform->transform()->position() - Vector3{0, 10, 0});
        Frames(4 + i);
    }
    EXPECT_TRUE(TakeContacts().empty());
    // It is carried on smoothly after the jumps.
    Frames(30);
    EXPECT_NEAR(platform->GetComponent<Rigidbody>()->velocity().y, 1, 0.01f);
}

// Below 50 frames a second a frame may hold two steps: the second must not read the first
// one's teleport as motion and fling the body on along the jump.
TEST_F(PhysicsTest, AKinematicBodyMovedFarAtThirtyFramesASecondStaysWhereItWasPut) {
    GameObject* platform = Box("Platform", {0, 0, 0}, {2, 0.5f, 2}, Motion::KINEMATIC);
    auto* lift = platform->AddComponent<Lift>();
    lift->speed = 1;
    Box("Beyond", {0, 17, 0}, {4, 10, 4}, Motion::STATIC, true);
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0 / 30.0);
    };
    frames(15);
    for (int i = 0; i < 6; ++i) {
        // Up by 10, where it goes on rising, and back down: at each phase of frames and steps.
        platform->transform()->SetPosition(platform->transform()->position() + Vector3{0, 10, 0});
        frames(2);
        platform->transform()->SetPosition(platform->transform()->position() - Vector3{0, 10, 0});
        frames(2 + i);
    }
    EXPECT_TRUE(TakeContacts().empty());
}

/// Puts its object on a slow circle in each frame and in the fixed steps that fall on a
/// frame's moment, as code that keeps a car on its track between frames does; the frame's
/// pose is a little off the step's (a lane change).
class Circler : public Component {
  public:
    void FixedUpdate() override {
        if (std::fabs(Time::fixedTime - Time::timeAsDouble) < 1e-3) Place(Time::fixedTime, 0);
    }
    void Update() override { Place(Time::timeAsDouble, 0.01f); }

  private:
    void Place(double t, float out) {
        const float a = static_cast<float>(t) * 0.5f;
        transform()->SetPosition({(2 + out) * std::cos(a), 0, (2 + out) * std::sin(a)});
    }
};

// At 30 frames a second every third frame falls on a fixed step's moment, and the two clocks
// round apart by a hair: the step's pose and the frame's then are no motion over no time, or
// the next step would fling the body far out of what it is in.
TEST_F(PhysicsTest, AKinematicBodyMovedInAStepAndAFrameAtTheSameMomentStaysPut) {
    GameObject* car = Box("Car", {2, 0, 0}, {0.9f, 0.8f, 1.6f}, Motion::KINEMATIC);
    car->AddComponent<Circler>();
    Box("Zone", {0, 0, 0}, {10, 4, 10}, Motion::STATIC, true);
    for (int i = 0; i < 1800; ++i)
        engine.RunFrame(1.0 / 30.0);
    const Calls calls = TakeContacts();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Car.triggerExit:Zone"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Car.triggerEnter:Zone"), 1);
}

}  // namespace
