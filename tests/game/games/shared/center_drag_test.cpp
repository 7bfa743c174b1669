/*
 * Drives CenterDrag through engine frames and checks the value it publishes in each of its modes.
 * Build loads a scene with a camera and a drag component, one frame starts it, and then Press,
 * Move and Release each queue a pointer event and run a frame. The results land in the static
 * fields moveVector and startInput, which the DragTest constructor resets because they outlive a
 * test. Expected positions are world points projected to pixels through the main camera, so a
 * camera has to exist before a pixel is computed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/physics/collider.h"
#include "game/games/shared/center_drag.h"
#include "game/services/game_event.h"
#include "game/services/game_event_listener.h"
#include "tests/game/games/shared/drag_fixture.h"

class CenterDragTest : public DragTest {
  protected:
    /// A drag component in `mode` on an object at `own`, under a camera at `camera`.
    void Build(CenterDrag::DragType mode, Vector3 camera = {0, 0, -10}, Vector3 own = {}) {
        LoadFirst("Drag", [&] {
            cam = MakeCamera(camera);
            drag = At("Drag", own)->AddComponent<CenterDrag>();
            drag->drag = mode;
            // Runs last in the load step, when cam and drag are already set, so a hook may change
            // either before the first frame. A test has to assign it before calling Build.
            extra();
        });
    }

    Camera* cam = nullptr;
    CenterDrag* drag = nullptr;
    // Starts as a lambda that does nothing rather than an empty std::function, which would throw
    // when Build calls it.
    std::function<void()> extra = [] {};
};

TEST_F(CenterDragTest, Readings) {
    struct Case {
        Vector3 move;
        float speed;
        Vector3 smooth, velocity;
    };
    // SmoothInput scales the raw value by speed, while Velocity scales its direction: (3, 0, 4)
    // has length 5, so at speed 10 it gives (30, 0, 40) and (6, 0, 8). The last row is too short
    // to have a direction: its velocity is zero although its smooth value is not.
    const Case cases[] = {
        {{3, 0, 4}, 10, {30, 0, 40}, {6, 0, 8}},
        {{0, -2, 0}, 5, {0, -10, 0}, {0, -5, 0}},
        {{0, 0, 0}, 10, {0, 0, 0}, {0, 0, 0}},
        {{0.000005f, 0, 0.000005f}, 10, {0.00005f, 0, 0.00005f}, {0, 0, 0}},
    };
    // Works on the static fields alone, so no scene is built and no frame runs.
    for (const Case& c : cases) {
        CenterDrag::moveVector = c.move;
        CenterDrag::speed = c.speed;
        CenterDrag::startInput = {1, 2, 3};
        EXPECT_EQ(CenterDrag::InputValue(), c.move);
        EXPECT_EQ(CenterDrag::StartValue(), Vector3(1, 2, 3));
        ExpectNear(CenterDrag::SmoothInput(), c.smooth, 1e-6f);
        ExpectNear(CenterDrag::Velocity(), c.velocity, 1e-5f);
    }
    // (15 - 10) / (20 - 10) of the way from 0 to 100 is 50; 30 lies at twice the input range and
    // so gives 200.
    EXPECT_FLOAT_EQ(CenterDrag::MapValue(15, 10, 20, 0, 100), 50);
    EXPECT_FLOAT_EQ(CenterDrag::MapValue(30, 10, 20, 0, 100), 200);  // not clamped
}

TEST_F(CenterDragTest, StartSetsTheValueAndProjectsTheRectangle) {
    // Behind and above, looking down along +z.
    extra = [&] { cam->transform()->SetRotation(Quaternion::Euler(30, 0, 0)); };
    Build(CenterDrag::DragType::SCREEN, {1, 9, -12});
    Frames(1);
    // Differs from the zero set by the fixture, so it shows that starting in this mode writes the
    // value before any pointer event.
    EXPECT_EQ(CenterDrag::moveVector, Vector3(0.5f, 0, 0));
    EXPECT_FLOAT_EQ(drag->slideZ, 12);
    EXPECT_FLOAT_EQ(drag->slideX, -1);
    // Opposite corners of the play rectangle, x from -2 to 2 and z from -3 to 3 at height 3.5:
    // near left, then far right.
    Vector3 low = cam->WorldToScreenPoint({-2, 3.5f, -3});
    Vector3 high = cam->WorldToScreenPoint({2, 3.5f, 3});
    EXPECT_FLOAT_EQ(drag->minX, low.x);
    EXPECT_FLOAT_EQ(drag->minY, low.y);
    EXPECT_FLOAT_EQ(drag->maxX, high.x);
    EXPECT_FLOAT_EQ(drag->maxY, high.y);
    EXPECT_LT(drag->minY, drag->maxY) << "near edge low on the screen";
    EXPECT_FLOAT_EQ(drag->screenRatioX, 750 / (high.x - low.x));
    EXPECT_FLOAT_EQ(drag->screenRatioY, 1334 / (high.y - low.y));
    EXPECT_TRUE(Log::Contains("screenRatioX"));
    EXPECT_TRUE(Log::Contains("screenRatioY"));
}

TEST_F(CenterDragTest, ScreenMapsTheRectangleToUnitsAndKeepsTheLastLane) {
    extra = [&] { cam->transform()->SetRotation(Quaternion::Euler(30, 0, 0)); };
    Build(CenterDrag::DragType::SCREEN, {0, 9, -12});
    Frames(1);
    struct Case {
        Vector2 pixel;
        float x, z;
    };
    // The bounds are filled in when the component starts, so these can be computed only after the
    // first frame.
    const float midX = (drag->minX + drag->maxX) / 2, midY = (drag->minY + drag->maxY) / 2;
    const float quarterX = drag->minX + (drag->maxX - drag->minX) / 4;
    const Case cases[] = {
        {{drag->minX, drag->minY}, 0, 0},
        {{drag->maxX, drag->maxY}, 1, 1},
        {{midX, midY}, 0.5f, 0.5f},
        {{quarterX, midY}, 0.25f, 0.5f},
        {{drag->minX - 100, drag->maxY + 100}, 0, 1},  // outside: clamped
        {{drag->maxX + 100, drag->minY - 100}, 1, 0},
    };
    // The pointer has to be down before the loop, since a move without a held button leaves the
    // value alone.
    Press(cases[0].pixel);
    for (const Case& c : cases) {
        Move(c.pixel);
        ExpectNear(CenterDrag::moveVector, {c.x, 0, c.z}, 1e-5f);
    }
    Release({midX, midY});
    // The last case's value stays. Had the release been mapped too, its pixel would have given
    // (0.5, 0, 0.5).
    ExpectNear(CenterDrag::moveVector, {1, 0, 0}, 1e-5f);
    Move({midX, midY});  // the pointer moves but no button is held
    ExpectNear(CenterDrag::moveVector, {1, 0, 0}, 1e-5f);
}

TEST_F(CenterDragTest, WorldMeasuresFromItsOwnPositionAtTheCameraDepth) {
    Build(CenterDrag::DragType::WORLD, {0, 0, -10}, {0.5f, 1, 2});
    Frames(1);
    const Vector3 touch{1.5f, 2, 0};  // on the plane z = 0, ten units in front
    Press(Pixel(touch));
    ExpectNear(drag->touchPosition, touch);
    // The whole offset is kept here, (1, 1, -2), while moveVector takes just its x.
    ExpectNear(CenterDrag::startInput, touch - Vector3{0.5f, 1, 2});
    ExpectNear(CenterDrag::moveVector, {1, 0, 0});
    Move(Pixel({-1, -3, 0}));
    ExpectNear(drag->direction, {-1.5f, -4, -2});
    ExpectNear(CenterDrag::moveVector, {-1.5f, 0, 0});
    // Still the offset of the press: moves update direction and moveVector but not the start.
    ExpectNear(CenterDrag::startInput, touch - Vector3{0.5f, 1, 2});
    Release(Pixel({-1, -3, 0}));
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero());
}

TEST_F(CenterDragTest, WorldAddsMinusTheCameraXToThePixel) {
    // The camera's x shifts the pointer by that many pixels, not world units.
    Build(CenterDrag::DragType::WORLD, {2, 0, -10});
    Frames(1);
    const Vector2 p = Pixel({3, 0, 0});
    Press(p);
    ExpectNear(drag->touchPosition, cam->ScreenToWorldPoint({p.x - 2, p.y, 10}));
}

TEST_F(CenterDragTest, TargetedMeasuresFromTheTargetOnlyWhileHeld) {
    GameObject* target = nullptr;
    extra = [&] {
        target = At("Soul", {1, 0.5f, -2});
        drag->target = target->transform();
    };
    Build(CenterDrag::DragType::TARGETED);
    Frames(1);
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero()) << "no pointer: zero every frame";
    Press(Pixel({1.5f, 2, 0}));
    ExpectNear(drag->direction, {0.5f, 1.5f, 2});
    // Unlike WORLD, this mode keeps z as well as x; y is dropped, so (0.5, 1.5, 2) becomes (0.5,
    // 0, 2).
    ExpectNear(CenterDrag::moveVector, {0.5f, 0, 2});
    EXPECT_TRUE(Log::Contains("CenterDrag: touch ("));
    // The target moves in mid-drag to show that its current position counts: (-1, 0, 0) - (3, 0,
    // 1) = (-4, 0, -1).
    target->transform()->SetPosition({3, 0, 1});
    Move(Pixel({-1, 0, 0}));
    ExpectNear(CenterDrag::moveVector, {-4, 0, -1});
    Release(Pixel({-1, 0, 0}));
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero());
    // A planted value tells a zero written in each idle frame from one merely left over by the
    // release.
    CenterDrag::moveVector = {7, 7, 7};
    Frames(1);
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero());
}

TEST_F(CenterDragTest, NoneLeavesTheValueAndOneStepRunsOnDemand) {
    Build(CenterDrag::DragType::NONE);
    Frames(1);
    CenterDrag::moveVector = {1, 2, 3};
    Press(Pixel({0, 0, 0}));
    Release(Pixel({0, 0, 0}));
    EXPECT_EQ(CenterDrag::moveVector, Vector3(1, 2, 3));
    // One mode's step on demand, whatever `drag` says.
    Press(Pixel({1, 0, 0}));
    // The pointer is still held from the press, and the object sits at the origin, so the offset
    // is the touched point itself.
    drag->GetWorldInput();
    ExpectNear(CenterDrag::moveVector, {1, 0, 0});
}

/// The input platform: a thin box on layer 8 at z = 0 (4 x 4 units) seen from z = -10, a
/// blocker on layer 0 in front of its centre, and a swipe channel whose listener records the
/// drag value it sees.
class PlatformDragTest : public CenterDragTest {
  protected:
    PlatformDragTest() {
        extra = [this] {
            GameObject* platform = At("Platform", {0, 0, 0});
            platform->layer = 8;
            platform->AddComponent<BoxCollider>()->size = {4, 4, 0.1f};
            GameObject* blocker = At("Blocker", {0, 0, -5});
            blocker->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.1f};
            target = At("Soul", {0.5f, 1, -1});
            drag->target = target->transform();
            // A bit mask, not a layer number: bit 8 alone is set, which leaves out the blocker's
            // layer 0.
            drag->inputLayer = 1 << 8;
            drag->swipeEvent = &swipe;
            auto* listener = At("Listener", {})->AddComponent<GameEventListener>();
            listener->Event = &swipe;
            // Copies the value at the moment the event is raised, before the next frame resets it.
            listener->Response.AddListener([this] { seen.push_back(CenterDrag::moveVector); });
        };
        Build(CenterDrag::DragType::INPUT_PLATFORM);
        Frames(1);
    }
    /// Where the ray through the pixel over (x, y) meets the platform's front face.
    static Vector3 Hit(float x, float y) { return {x, y, -0.05f}; }
    // Projects the front face rather than z = 0, because in perspective the two depths fall on
    // different pixels.
    static Vector2 Over(float x, float y) { return Pixel(Hit(x, y)); }

    SwipeEvent swipe;
    GameObject* target = nullptr;
    std::vector<Vector3> seen;
};

TEST_F(PlatformDragTest, ADragFollowsTheHitsAndTheReleaseRaisesTheSwipe) {
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero()) << "no pointer activity";
    Press(Over(1, 1));
    ExpectNear(drag->touchPosition, Hit(1, 1));
    // Hit (1, 1, -0.05) minus the target at (0.5, 1, -1), with y dropped.
    ExpectNear(CenterDrag::moveVector, {0.5f, 0, 0.95f});
    ExpectNear(CenterDrag::startInput, Hit(1, 1));
    ExpectNear(drag->lastPos, Hit(1, 1));
    Move(Over(-1.5f, 0.5f));
    ExpectNear(CenterDrag::moveVector, {-2, 0, 0.95f});
    ExpectNear(drag->lastPos, Hit(-1.5f, 0.5f));
    ExpectNear(CenterDrag::startInput, Hit(1, 1));
    // Off the layer: zero while there, the last hit kept.
    Move(Over(3, 3));
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero());
    // The middle of the view, where the ray passes through the blocker at z = -5 and still has to
    // reach the platform behind it.
    Move({375, 667});  // over the blocker, which is not on the input layer
    ExpectNear(drag->lastPos, Hit(0, 0));
    Move(Over(3, 3));
    ASSERT_TRUE(seen.empty());
    Release(Over(3, 3));
    ASSERT_EQ(seen.size(), 1u);
    // The swipe runs from the first hit to the last one, y included. The release itself is off the
    // platform, so the stored (0, 0) hit serves as the end.
    ExpectNear(seen[0], Hit(0, 0) - Hit(1, 1));
    ExpectNear(CenterDrag::moveVector, {-1, -1, 0});
    Frames(1);
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero()) << "the swipe lasts one frame";
}

TEST_F(PlatformDragTest, APressThatMissesStillSwipesWithTheStoredPoints) {
    Press(Over(3, 3));  // before any drag: the stored points are zero
    Release(Over(3, 3));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Vector3::zero());
    Press(Over(1, 0));
    Move(Over(-1, 0));
    Release(Over(-1, 0));
    Press(Over(5, 5));  // misses the platform
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero());
    Release(Over(5, 5));
    ASSERT_EQ(seen.size(), 3u);
    // The miss replaced neither stored point, so the third swipe repeats the second, (-2, 0, 0).
    ExpectNear(seen[2], Hit(-1, 0) - Hit(1, 0));
}

TEST_F(PlatformDragTest, TheRayStopsAtItsLength) {
    drag->inputCheck = 9;  // the platform is ten units away
    Press(Over(1, 1));
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero());
    // A ray that falls short counts as a miss, so the press records no start point.
    EXPECT_EQ(CenterDrag::startInput, Vector3::zero());
}

TEST_F(CenterDragTest, TheFirstTouchDrivesTheDrag) {
    Build(CenterDrag::DragType::WORLD);
    Frames(1);
    input->Queue(InputEvent::TouchDown(3, Pixel({1, 0, 0})));
    Frames(1);
    ExpectNear(CenterDrag::moveVector, {1, 0, 0});
    input->Queue(InputEvent::TouchDown(4, Pixel({-2, 0, 0})));  // a second finger
    input->Queue(InputEvent::TouchMove(3, Pixel({0.5f, 0, 0})));
    Frames(1);
    ExpectNear(CenterDrag::moveVector, {0.5f, 0, 0});
    // Finger 4 is still down here, yet the value drops to zero: the remaining finger does not take
    // over the drag.
    input->Queue(InputEvent::TouchUp(3, Pixel({0.5f, 0, 0})));
    Frames(1);
    EXPECT_EQ(CenterDrag::moveVector, Vector3::zero());
}
