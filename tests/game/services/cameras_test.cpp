/*
 * Builds small scenes and checks the components that move, turn or fit cameras and followers, then
 * the flying pose, the random platform texture and the screenshot key. In CameraTest, Scene places
 * a camera and a target and runs the test's lambda, which adds components and sets their fields;
 * the test then changes the target, the mode or the screen and usually runs frames before it looks
 * at the result. ScreenRecordTest registers two scenes of its own and is driven by queued keys.
 * The screen size is shared state, so both fixtures set it back when they end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/math/quaternion.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"
#include "game/services/camera_tracking.h"
#include "game/services/camera_tracking_circle.h"
#include "game/services/fly_animator.h"
#include "game/services/follow_object.h"
#include "game/services/lock_rotation.h"
#include "game/services/platform_material_randomizer.h"
#include "game/services/screen_camera_adjustment.h"
#include "game/services/screen_record.h"
#include "game/services/virtual_entity.h"
#include "tests/game/core/game_fixture.h"

namespace {

void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The position is set before a caller can add components, so those that note a starting position
// find this one.
GameObject* At(const std::string& name, Vector3 position) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(position);
    return o;
}

}  // namespace

/// A camera object and a target object, built as a scene so that `Start` runs before the
/// first frame's late update.
class CameraTest : public GameTest {
  protected:
    ~CameraTest() override { Screen::SetSize(750, 1334); }

    template <class Build>
    void Scene(Build build) {
        // cam and target exist before build runs, so it can attach components to them, and the
        // pointers it assigns are ready when Scene returns.
        LoadFirst("Cameras", [&] {
            cam = At("Camera", kCameraStart);
            target = At("Target", kTargetStart);
            build();
        });
    }

    static constexpr Vector3 kCameraStart{1, 2, -10};
    static constexpr Vector3 kTargetStart{4, 0, 2};
    GameObject* cam = nullptr;
    GameObject* target = nullptr;
};

TEST_F(CameraTest, TrackingEasesAFixedFractionPerFrameTowardsTargetPlusStart) {
    CameraTracking* tracking = nullptr;
    Scene([&] {
        tracking = cam->AddComponent<CameraTracking>();
        tracking->target = target;
        tracking->trackingOn = true;
    });
    Frames(1);
    // The offset is the camera's own starting position, not a distance to the target.
    ExpectNear(tracking->offset, kCameraStart);
    // The goal is (4, 0, 2) + (1, 2, -10) = (5, 2, -8). A frame covers 0.025 of the distance left,
    // so the first gives x = 1 + 4 * 0.025 = 1.1. After ten frames 0.975^10, about 0.776, of the
    // distance remains and x is near 1.9.
    const Vector3 goal = kTargetStart + kCameraStart;
    ExpectNear(cam->transform()->position(), kCameraStart + (goal - kCameraStart) * 0.025f);
    Frames(9);
    ExpectNear(cam->transform()->position(),
               goal + (kCameraStart - goal) * std::pow(0.975f, 10.0f));
    EXPECT_EQ(cam->transform()->rotation(), Quaternion::identity());
}

TEST_F(CameraTest, TrackingOffOrWithoutXFollowHoldsTheAxes) {
    CameraTracking* tracking = nullptr;
    Scene([&] {
        tracking = cam->AddComponent<CameraTracking>();
        tracking->target = target;
    });
    Frames(20);
    ExpectNear(cam->transform()->position(), kCameraStart);

    tracking->trackingOn = true;
    tracking->xFollow = false;
    Frames(40);
    const Vector3 goal = kTargetStart + kCameraStart;
    // Only the 40 frames with tracking on count. About 0.363 of the way is left, so z is near -8 -
    // 2 * 0.363 = -8.73. The goal's height equals the starting height, so z is the axis that
    // visibly moves.
    const float left = std::pow(0.975f, 40.0f);
    ExpectNear(cam->transform()->position(),
               {kCameraStart.x, goal.y + (kCameraStart.y - goal.y) * left,
                goal.z + (kCameraStart.z - goal.z) * left});
}

TEST_F(CameraTest, CircleModes) {
    using Mode = CameraTrackingCircle::TrackingMode;
    CameraTrackingCircle* circle = nullptr;
    Scene([&] {
        circle = cam->AddComponent<CameraTrackingCircle>();
        circle->target = target;
    });
    Frames(3);  // NONE: nothing at all
    ExpectNear(cam->transform()->position(), kCameraStart);
    EXPECT_EQ(cam->transform()->rotation(), Quaternion::identity());

    circle->mode = Mode::DIRECT;
    Frames(3);
    ExpectNear(cam->transform()->position(), kCameraStart);
    ExpectNear(cam->transform()->forward(), (kTargetStart - kCameraStart).normalized());

    // On the target's side of the vertical axis, at radius 10, at the starting height.
    circle->mode = Mode::CIRCLE;
    Frames(1);
    const Vector3 side = kTargetStart.normalized() * 10;  // (8, 0, 4)
    const Vector3 goal{side.x, kCameraStart.y, side.z};
    Vector3 p = kCameraStart + (goal - kCameraStart) * 0.025f;
    ExpectNear(cam->transform()->position(), p);
    // The direction is taken from the new position p, so within a frame the camera has to move
    // first and turn afterwards. Turning first would aim from the old place.
    ExpectNear(cam->transform()->forward(), (kTargetStart - p).normalized());

    // A target at the centre gives no side: the camera holds and still turns to it.
    target->transform()->SetPosition(Vector3::zero());
    Frames(1);
    ExpectNear(cam->transform()->position(), p);
    ExpectNear(cam->transform()->forward(), (Vector3::zero() - p).normalized());

    // Behind a target turned half round: its right and forward axes flip the offset.
    cam->transform()->SetPosition(kCameraStart);
    target->transform()->SetPosition(kTargetStart);
    target->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
    circle->mode = Mode::BEHIND;
    Frames(1);
    // The starting offset (1, 2, -10) is carried round by the target's axes to (-1, 2, 10). The
    // goal is then (4, 0, 2) + (-1, 2, 10) = (3, 2, 12), and one step from the start gives (1.05,
    // 2, -9.45).
    const Vector3 behind = kTargetStart + Vector3{-kCameraStart.x, kCameraStart.y, -kCameraStart.z};
    p = kCameraStart + (behind - kCameraStart) * 0.025f;
    ExpectNear(cam->transform()->position(), p);
    ExpectNear(cam->transform()->forward(), (kTargetStart - p).normalized());
}

// The aspect fit scales 70 by the reference aspect over the screen's aspect, the width fit scales
// 70 by the width over 750, and both are rounded and held within 60 to 80. At 1500 x 2668 the
// aspect is unchanged, so the first stays at 70 while the second reaches 140 and is held at 80. At
// half the reference width the second gives 35 and is raised to 60.
TEST_F(CameraTest, FieldOfViewFitsTheAspect) {
    struct Case {
        int width, height;
        float fov, fovByWidth;
    };
    const Case cases[] = {
        {750, 1334, 70, 70},   // the reference screen
        {375, 667, 70, 60},    // same aspect, any size
        {1500, 2668, 70, 80},  //
        {1080, 2340, 80, 80},  // narrow phone: 85 clamped
        {1536, 2048, 60, 80},  // tablet: 52 clamped
        {800, 1334, 66, 75},   // 65.63 and 74.67 rounded
        {720, 1334, 73, 67},   // 72.92 and 67.2 rounded
    };
    Camera* camera = nullptr;
    ScreenCameraAdjustment* fit = nullptr;
    Scene([&] {
        camera = cam->AddComponent<Camera>();
        fit = cam->AddComponent<ScreenCameraAdjustment>();
    });
    Frames(1);
    for (const Case& c : cases) {
        Screen::SetSize(c.width, c.height);
        fit->AdjustCameraFOV();
        EXPECT_EQ(camera->fieldOfView, c.fov) << c.width << " x " << c.height;
        fit->AdjustCameraFOVByWidth();
        EXPECT_EQ(camera->fieldOfView, c.fovByWidth) << c.width << " by width";
    }
    // Halves go to the even whole number.
    fit->baseWidth = 4;
    fit->baseFOV = 50;
    fit->maxFOV = 90;
    for (auto [width, fov] : {std::pair{5, 62.0f}, {7, 88.0f}}) {
        Screen::SetSize(width, 1334);
        fit->AdjustCameraFOVByWidth();
        EXPECT_EQ(camera->fieldOfView, fov) << width;
    }
}

TEST_F(CameraTest, FieldOfViewIsFittedBeforeTheFirstFrame) {
    // Set before the scene is built, since no fit is called by hand here: the component has to do
    // it by itself, using the size it finds.
    Screen::SetSize(1080, 2340);
    Camera* camera = nullptr;
    Scene([&] {
        camera = cam->AddComponent<Camera>();
        cam->AddComponent<ScreenCameraAdjustment>();
    });
    Frames(1);
    EXPECT_EQ(camera->fieldOfView, 80);
    // Without a camera on its object it logs and changes nothing.
    auto* lonely = target->AddComponent<ScreenCameraAdjustment>();
    Frames(1);
    EXPECT_FALSE(lonely->cam);
    EXPECT_EQ(Log::WarningCount(), 1);
}

TEST_F(CameraTest, FollowersCopyTheTargetAfterTheFrame) {
    struct Case {
        bool lockX, lockY, lockZ;
        Vector3 want;
    };
    const Vector3 moved{-3, 6, 8};
    // A locked axis keeps the follower's own starting coordinate and a free one takes the
    // target's. With y and z locked, the follower ends at (-3, 2, -10).
    const Case cases[] = {
        {false, false, false, moved},
        {true, false, false, {kCameraStart.x, moved.y, moved.z}},
        {false, true, true, {moved.x, kCameraStart.y, kCameraStart.z}},
        {true, true, true, kCameraStart},
    };
    std::vector<FollowObject*> followers;
    GameObject* entity = nullptr;
    Scene([&] {
        for (const Case& c : cases) {
            auto* follow = At("Follower", kCameraStart)->AddComponent<FollowObject>();
            follow->target = target->transform();
            follow->lockX = c.lockX;
            follow->lockY = c.lockY;
            follow->lockZ = c.lockZ;
            follow->lookUp = true;
            followers.push_back(follow);
        }
        entity = At("Entity", kCameraStart);
        entity->AddComponent<VirtualEntity>()->target = target->transform();
    });
    // Moved after the scene is built, so followers that read the target just once at the start
    // would end in the wrong place.
    target->transform()->SetPosition(moved);
    target->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    Frames(2);
    for (size_t i = 0; i < followers.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(followers[i]->lockPosition, kCameraStart);
        ExpectNear(followers[i]->transform()->position(), cases[i].want);
        // Faces as the target does, turned 15 degrees left about its own up axis.
        ExpectNear(followers[i]->transform()->forward(),
                   Quaternion::Euler(0, 75, 0) * Vector3::forward());
    }
    ExpectNear(entity->transform()->position(), moved);
    // The virtual entity takes over the position alone; the target's 90 degree turn does not reach
    // it.
    EXPECT_EQ(entity->transform()->rotation(), Quaternion::identity());
}

// A raised or lowered target counts with its height: the circle's side comes from the whole
// position, so the horizontal distance shrinks.
TEST_F(CameraTest, CircleWithATargetOffTheGround) {
    CameraTrackingCircle* circle = nullptr;
    Scene([&] {
        circle = cam->AddComponent<CameraTrackingCircle>();
        circle->target = target;
        circle->mode = CameraTrackingCircle::TrackingMode::CIRCLE;
        circle->smoothSpeed = 1;  // straight to the goal
    });
    // The lengths are whole numbers, which keeps the goals simple. (8, 6, 0) has length 10, so its
    // direction times the radius 10 is the same vector; its height is then replaced by the
    // camera's 2, which leaves a horizontal distance of 8. (3, 0, 4) has length 5 and is stretched
    // to (6, 2, 8).
    struct Case {
        Vector3 target, goal;
    } const cases[] = {
        {{8, 6, 0}, {8, kCameraStart.y, 0}},
        {{0, -8, 6}, {0, kCameraStart.y, 6}},
        {{3, 0, 4}, {6, kCameraStart.y, 8}},
    };
    for (const Case& c : cases) {
        target->transform()->SetPosition(c.target);
        Frames(1);
        ExpectNear(cam->transform()->position(), c.goal);
    }
}

// The lock reads its parent's world turn, which a nested parent takes from its own parent.
TEST_F(CameraTest, LockRotationUnderATurnedNestedParent) {
    GameObject* middle = nullptr;
    GameObject* child = nullptr;
    Scene([&] {
        middle = GameObject::Create("Middle");
        middle->transform()->SetParent(target->transform());
        child = GameObject::Create("Child");
        child->transform()->SetParent(middle->transform());
        child->AddComponent<LockRotation>();
    });
    for (Vector3 e : {Vector3{0, 0, 90}, Vector3{0, 0, -60}, Vector3{20, 0, 40}}) {
        target->transform()->SetRotation(Quaternion::Euler(e));
        middle->transform()->localRotation = Quaternion::Euler(0, 0, 30);
        Frames(1);
        // This z is a component of the quaternion, not an angle: for a turn about the z axis it is
        // the sine of half the turn. The target's 90 and the middle's 30 degrees make 120, so qz
        // is sin 60, about 0.866, and the child is turned by -0.866 degrees.
        const float qz = middle->transform()->rotation().z;
        // Makes sure the case can tell the world turn from the local one. With the target at -60
        // the world turn is -30 degrees against a local 30, so the two values differ only in sign.
        EXPECT_NE(qz, middle->transform()->localRotation.z);
        const Quaternion want = Quaternion::AngleAxis(-qz, Vector3::forward());
        EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), want), 0, 0.01f);
    }
}

// A component of a unit quaternion lies between -1 and 1 and serves here as a number of degrees,
// so the child stays within about one degree of level however far its parent turns. A parent turn
// of -170 degrees gives a qz of about -0.996, close to that limit. The extra 0.001 in the check
// allows for rounding.
TEST_F(CameraTest, LockRotationStaysWithinADegreeOfLevel) {
    GameObject* child = nullptr;
    Scene([&] {
        child = GameObject::Create("Child");
        child->transform()->SetParent(target->transform());
        child->AddComponent<LockRotation>();
        cam->AddComponent<LockRotation>();  // a root: left alone
    });
    cam->transform()->SetRotation(Quaternion::Euler(10, 20, 30));
    const Quaternion rootTurn = cam->transform()->rotation();
    for (Vector3 e : {Vector3{0, 0, 90}, Vector3{0, 0, -170}, Vector3{35, 80, 0}}) {
        target->transform()->SetRotation(Quaternion::Euler(e));
        Frames(1);
        const float qz = target->transform()->rotation().z;
        const Quaternion want = Quaternion::AngleAxis(-qz, Vector3::forward());
        EXPECT_NEAR(Quaternion::Angle(child->transform()->rotation(), want), 0, 0.01f);
        EXPECT_LE(Quaternion::Angle(child->transform()->rotation(), Quaternion::identity()),
                  1.001f);
    }
    EXPECT_EQ(cam->transform()->rotation(), rootTurn);
}

TEST_F(CameraTest, FlyAnimatorSetsTheFlyingPoseOnCreateAndEachEnable) {
    Animator* anim = nullptr;
    FlyAnimator* fly = nullptr;
    Scene([&] {
        anim = target->AddComponent<Animator>();
        fly = target->AddComponent<FlyAnimator>();
        fly->anim = anim;
        fly->lean = -0.5f;
    });
    // No frame has run yet. The animator and lean are assigned after AddComponent, so the pose has
    // to be set later than that call but before the scene load returns.
    EXPECT_TRUE(anim->GetBool("Fly"));
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), -0.5f);
    EXPECT_FLOAT_EQ(anim->GetFloat("H"), -0.5f);
    // Two values are spoilt by hand, so the checks below pass only if enabling writes them again.
    anim->SetBool("Fly", false);
    anim->SetFloat("H", 0);
    fly->SetEnabled(false);
    fly->SetEnabled(true);
    EXPECT_TRUE(anim->GetBool("Fly"));
    EXPECT_FLOAT_EQ(anim->GetFloat("H"), -0.5f);
}

TEST_F(CameraTest, PlatformTexturePickedAtRandomOnEachEnable) {
    std::vector<std::shared_ptr<const Texture>> textures;
    // The three textures look alike but are separate objects. The search below compares pointers,
    // so it can still tell them apart.
    for (int i = 0; i < 3; ++i)
        textures.push_back(Texture::Checker(4, 2, Color::white(), Color::black()));
    // The fixed seed makes the picks repeat from run to run. Sixty picks from three textures
    // average 20 each, so asking for more than 5 leaves a wide margin.
    Random::InitState(7);
    MeshRenderer* rend = nullptr;
    PlatformMaterialRandomizer* randomizer = nullptr;
    Scene([&] {
        rend = target->AddComponent<MeshRenderer>();
        randomizer = target->AddComponent<PlatformMaterialRandomizer>();
        randomizer->rend = rend;
        randomizer->textures = textures;
    });
    std::vector<int> seen(textures.size());
    for (int i = 0; i < 60; ++i) {
        target->SetActive(false);
        target->SetActive(true);
        auto it = std::find(textures.begin(), textures.end(), rend->material.mainTexture);
        ASSERT_NE(it, textures.end());
        ++seen[static_cast<size_t>(it - textures.begin())];
    }
    for (int n : seen)
        EXPECT_GT(n, 5);

    // An empty list leaves the texture and says so once.
    const auto kept = rend->material.mainTexture;
    randomizer->textures.clear();
    for (int i = 0; i < 3; ++i) {
        target->SetActive(false);
        target->SetActive(true);
    }
    EXPECT_EQ(rend->material.mainTexture, kept);
    EXPECT_EQ(Log::WarningCount(), 1);
}

/// The screenshot key with an offscreen renderer on a small screen, over two scenes that each
/// hold a `ScreenRecord`.
class ScreenRecordTest : public GameTest {
  protected:
    ScreenRecordTest() {
        Screen::SetSize(48, 64);
        // Clears a capture request that an earlier test may have left, as requests are not tied to
        // one engine or fixture.
        ScreenCapture::TakePending();
        input = engine.AddModule<InputModule>();
        engine.AddModule<RenderModule>(RenderModule::Mode::OFFSCREEN);
        // Build runs when a scene is loaded, not here, so a test can still change prefix before
        // its first load.
        for (const char* scene : {"First", "Second"})
            SceneManager::Register(scene, [this] { Build(); });
    }
    ~ScreenRecordTest() override { Screen::SetSize(750, 1334); }

    void Build() {
        GameObject* camera = GameObject::Create("Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<Camera>();
        GameObject* keeper = GameObject::Create("Recorder");
        keeper->AddComponent<ScreenRecord>()->prefix = prefix;
    }
    void PressZero() {
        input->QueueKeyPress(KeyCode::ALPHA0);
        Frames(2);
    }
    // Numbers start at 0, so three shots are named shot_0 to shot_2, and count is the number the
    // next one gets. The name carries no extension.
    std::filesystem::path Shot(int n) const { return dir / (prefix + "_" + std::to_string(n)); }

    InputModule* input = nullptr;
    std::string prefix = "shot";
};

TEST_F(ScreenRecordTest, KeyZeroWritesNumberedPngsAndKeepsCountingAcrossScenes) {
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    Frames(1);
    ScreenRecord* record = ScreenRecord::Instance();
    ASSERT_NE(record, nullptr);
    PressZero();
    PressZero();
    EXPECT_EQ(record->count, 2);

    SceneManager::LoadScene("Second");
    Frames(2);
    // The same pointer shows that the first scene's recorder outlived the load together with its
    // count of 2. The next file is therefore shot_2, and shot_0 is not written over.
    EXPECT_EQ(ScreenRecord::Instance(), record);
    int recorders = 0;
    for (GameObject* o : engine.AllObjects())
        recorders += o->name == "Recorder";
    EXPECT_EQ(recorders, 1) << "the second scene's recorder removed itself";
    PressZero();
    EXPECT_EQ(record->count, 3);
    for (int n = 0; n < 3; ++n) {
        int w = 0, h = 0;
        EXPECT_FALSE(ScreenCapture::ReadPng(Shot(n).string(), w, h).empty()) << Shot(n);
        EXPECT_EQ(w, 48);
        EXPECT_EQ(h, 64);
    }
    EXPECT_FALSE(std::filesystem::exists(Shot(3)));
    // Only the key of the main row counts.
    input->QueueKeyPress(KeyCode::ALPHA1);
    Frames(2);
    EXPECT_EQ(record->count, 3);
}

TEST_F(ScreenRecordTest, APrefixThatLeavesTheDataFolderWritesNothing) {
    prefix = "../escape";
    ASSERT_TRUE(engine.LoadFirstScene("First"));
    Frames(1);
    PressZero();
    // A refused name uses up no number, and no capture is left waiting for a later frame.
    EXPECT_EQ(ScreenRecord::Instance()->count, 0);
    EXPECT_FALSE(ScreenCapture::HasPending());
    EXPECT_EQ(Log::WarningCount(), 1);
}
