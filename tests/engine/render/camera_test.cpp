/*
 * Checks that the camera's conversions between world points, screen pixels, matrices and rays
 * agree with one another, and that the main camera and the screen size follow their rules. Every
 * conversion depends on the screen size, which is shared by the whole program, so tests set it
 * before they convert and the fixture puts it back afterwards. Expected pixels are either worked
 * out by hand or taken from a second route through the camera.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "tests/engine/core/recorder.h"

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class CameraTest : public EngineTest {
  protected:
    // The size outlives a test, and ScreenRefusesAnEmptySize expects to find 750 by 1334 at its
    // start.
    ~CameraTest() override { Screen::SetSize(750, 1334); }

    // The default tag is the one Camera::main looks for; another tag makes a camera it must pass
    // over.
    Camera* MakeCamera(Vector3 position, Vector3 euler, float fov, std::string tag = "MainCamera") {
        GameObject* o = GameObject::Create("Camera");
        o->tag = std::move(tag);
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        Camera* c = o->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
};

// One camera setup for the round trip: vertical view angle in degrees, screen size in pixels, and
// where the camera stands and how it is turned.
struct View {
    float fov;
    int width, height;
    Vector3 position, euler;
};

TEST_F(CameraTest, WorldToScreenToWorldRoundTrips) {
    const View views[] = {
        {60, 750, 1334, {0, 0, -10}, {0, 0, 0}},     {30, 750, 1334, {1, 8, -6}, {35, 0, 0}},
        {90, 1334, 750, {-3, 2, 4}, {10, 200, 5}},   {120, 1000, 1000, {0, 0, 0}, {0, 90, 0}},
        {45, 1920, 1080, {5, -1, 2}, {-20, 45, 30}},
    };
    const Vector3 offsets[] = {{0, 0, 5}, {1.5f, -2, 9}, {-4, 3, 20}, {0.1f, 0.2f, 0.5f}};
    for (const View& v : views) {
        SCOPED_TRACE(testing::Message() << "fov " << v.fov << " " << v.width << "x" << v.height);
        Screen::SetSize(v.width, v.height);
        Camera* cam = MakeCamera(v.position, v.euler, v.fov);
        for (Vector3 local : offsets) {
            // Points given in the camera's own frame, so each lies in front of it.
            Vector3 world = cam->transform()->TransformPoint(local);
            Vector3 screen = cam->WorldToScreenPoint(world);
            // The z of a screen point is the depth along the camera's forward axis, not the
            // straight distance: the offset (-4, 3, 20) gives 20.
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            // A rounding error on the screen covers more of the world the farther away the point
            // is, so the tolerance grows with depth: 0.01 at depth 5, 0.04 at depth 20.
            ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f * local.z);
        }
        Destroy(cam->gameObject());
        Frames(1);
    }
}

TEST_F(CameraTest, ScreenPixelsStartAtTheBottomLeft) {
    Screen::SetSize(800, 600);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 90);
    // Straight ahead is the middle of the screen.
    ExpectNear(cam->WorldToScreenPoint({0, 0, 7}), {400, 300, 7}, 1e-3f);
    // With a 90 degree view the top edge is as high as the point is far.
    ExpectNear(cam->WorldToScreenPoint({0, 2, 2}), {400, 600, 2}, 1e-2f);
    ExpectNear(cam->WorldToScreenPoint({0, -2, 2}), {400, 0, 2}, 1e-2f);
    // The right edge is aspect times farther out.
    ExpectNear(cam->WorldToScreenPoint({8.0f / 3.0f, 0, 2}), {800, 300, 2}, 1e-2f);
    // At depth 3 a 90 degree view reaches 3 up and down, and 3 * 800 / 600 = 4 to each side, so
    // the bottom left pixel lies at (-4, -3, 3).
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 3}), {-4, -3, 3}, 1e-4f);
}

TEST_F(CameraTest, MatricesProjectLikeWorldToScreen) {
    Screen::SetSize(750, 1334);
    Camera* cam = MakeCamera({2, 3, -8}, {15, -20, 0}, 50);
    // The matrix on the right acts first: world to camera, then camera to clip space.
    Matrix4x4 viewProj = cam->projectionMatrix() * cam->worldToCameraMatrix();
    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{1, 2, 3}, Vector3{-2, 5, 10}}) {
        Vector3 ndc = viewProj.MultiplyPoint(p);
        Vector3 screen = cam->WorldToScreenPoint(p);
        // Projected coordinates run from -1 to 1 across the screen; adding 1 and halving gives 0
        // to 1, so 0 lands on pixel 375 of 750.
        EXPECT_NEAR((ndc.x + 1) * 0.5f * 750, screen.x, 1e-2f);
        EXPECT_NEAR((ndc.y + 1) * 0.5f * 1334, screen.y, 1e-2f);
        // Camera space has positive z ahead of the camera, so its z is the screen depth without a
        // change of sign.
        EXPECT_NEAR(cam->worldToCameraMatrix().MultiplyPoint3x4(p).z, screen.z, 1e-4f);
    }
}

TEST_F(CameraTest, RayStartsOnTheNearPlaneThroughThePixel) {
    Camera* cam = MakeCamera({1, 2, -5}, {20, 30, 0}, 60);
    cam->nearClipPlane = 0.5f;
    Vector3 pixel{100, 900, 0};
    Ray ray = cam->ScreenPointToRay(pixel);
    // The origin's depth comes from nearClipPlane, although the pixel passed in has a z of 0.
    EXPECT_NEAR(cam->WorldToScreenPoint(ray.origin).z, 0.5f, 1e-4f);
    EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5f);
    // A second point under the same pixel but far behind the near plane; the line from the origin
    // to it has to run along the ray.
    Vector3 far = cam->ScreenToWorldPoint({pixel.x, pixel.y, 40});
    Vector3 toFar = (far - ray.origin).normalized();
    ExpectNear(toFar, ray.direction, 1e-4f);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    // Made first on purpose: it would be the answer if the tag were not looked at.
    MakeCamera({}, {}, 60, "Untagged");
    Camera* first = MakeCamera({}, {}, 60);
    Camera* second = MakeCamera({}, {}, 60);
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // The camera component itself is still enabled here; its inactive object alone rules it out.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Switched on again, the first camera takes precedence once more, though it was out of use in
    // between.
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
}

TEST_F(CameraTest, ScreenRefusesAnEmptySize) {
    EXPECT_EQ(Screen::width(), 750);
    EXPECT_EQ(Screen::height(), 1334);
    Screen::SetSize(0, 500);
    EXPECT_EQ(Log::ErrorCount(), 1);
    // The refused call leaves the old size whole, so the valid dimension is not taken over alone.
    EXPECT_EQ(Screen::width(), 750);
    Screen::SetSize(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::height(), 1920);
}

}  // namespace
