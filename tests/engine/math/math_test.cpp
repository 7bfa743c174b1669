/*
 * Checks the math types against hand-worked values and by round trips, without an engine. The
 * tests fix conventions that callers depend on: rounding of halves, handedness, the order of Euler
 * turns and the absence of roll in LookRotation.
 */
#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Mathf, RoundHalfEvenAndFloor) {
    struct Case {
        float in;
        int rounded;
        int floored;
    };
    // Halves go to the even neighbour, so 1.5 and 2.5 both round to 2. The negative inputs tell
    // flooring from truncation: -0.5 floors to -1, not 0.
    for (Case c : {Case{0.5f, 0, 0}, Case{1.5f, 2, 1}, Case{2.5f, 2, 2}, Case{-0.5f, 0, -1},
                   Case{-1.5f, -2, -2}, Case{2.4f, 2, 2}, Case{2.6f, 3, 2}, Case{-2.6f, -3, -3}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.rounded) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floored) << c.in;
    }
}

TEST(Quaternion, EulerOrderIsZThenXThenY) {
    // Left-handed: +90 about y turns forward to right; +90 about x turns forward to down.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    Quaternion combined = Quaternion::Euler(30, 40, 50);
    // The rightmost factor acts first: 50 degrees about z, then 30 about x, then 40 about y.
    Quaternion manual = Quaternion::AngleAxis(40, Vector3::up()) *
                        Quaternion::AngleAxis(30, Vector3::right()) *
                        Quaternion::AngleAxis(50, Vector3::forward());
    // q and -q are the same rotation, so a dot product of -1 is as good as 1.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(combined, manual)), 1.0f, 1e-5f);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{80, 200, 300}, Vector3{0, 0, 0},
                      Vector3{350, 10, 0}, Vector3{0, 270, 45}}) {
        Quaternion q = Quaternion::Euler(e);
        // Rotations are compared rather than angles, since different Euler triples can describe
        // the same turn.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_NEAR(std::fabs(Quaternion::Dot(q, back)), 1.0f, 1e-4f)
            << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
    // The last direction points almost straight down, where little is left of it to fix the
    // heading.
    for (Vector3 dir :
         {Vector3{1, 0, 0}, Vector3{0, 0, -1}, Vector3{1, 1, 1}, Vector3{0, -1, 0.01f}}) {
        Quaternion q = Quaternion::LookRotation(dir);
        ExpectNear(q * Vector3::forward(), dir.normalized());
        // A right axis level with the ground means the rotation has no roll.
        EXPECT_NEAR(Vector3::Dot(q * Vector3::right(), Vector3::up()), 0.0f, 1e-4f);
    }
}

TEST(Matrix4x4, InverseOfTrsUndoesIt) {
    // With unequal scales the inverse has to undo the move, then the turn, then the scale; a
    // transposed rotation alone would not bring the point back.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    Vector3 p{0.5f, -1, 7};
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p);
}
