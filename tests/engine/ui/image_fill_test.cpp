/*
 * Checks the shapes that filled images produce, without a canvas or a window. FillShape returns a
 * polygon in the unit square, read as a triangle fan around its first point, and the helpers
 * measure its area and test points against it. The last test follows a fill through Populate into
 * screen-space vertices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/image.h"

namespace {

using Fill = Image::FillMethod;

// Sums the triangles' areas regardless of winding, so overlapping triangles would push the total
// above the expected share. With fewer than three points the loop does not run and the area is 0;
// writing i + 1 avoids the wraparound that size() - 1 would have on an empty fan.
float FanArea(const std::vector<Vector2>& fan) {
    float area = 0;
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vector2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += std::fabs(a.x * b.y - a.y * b.x) / 2;
    }
    return area;
}

// A point is in a triangle unless it lies on different sides of its edges. This works for either
// winding and counts the border as inside, so the tests use angles away from a wedge's edges. An
// empty fan contains nothing.
bool FanContains(const std::vector<Vector2>& fan, Vector2 p) {
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        Vector2 a = fan[0], b = fan[i], c = fan[i + 1];
        // Positive when w lies to the left of the line from u to v, negative to the right, zero on
        // it.
        auto side = [](Vector2 u, Vector2 v, Vector2 w) {
            return (v.x - u.x) * (w.y - u.y) - (v.y - u.y) * (w.x - u.x);
        };
        float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

// A point at `degrees` about the centre, well inside the unit square.
Vector2 At(float degrees) {
    float r = degrees * 3.14159265f / 180;
    return {0.5f + 0.3f * std::cos(r), 0.5f + 0.3f * std::sin(r)};
}

TEST(ImageFillTest, RadialFillCoversTheWedgeFromItsOriginInEitherDirection) {
    struct Case {
        int origin;
        bool clockwise;
        float amount;
        // Clockwise fills run towards smaller angles. A quarter from the bottom, at -90, reaches
        // -180, so -135 is covered while -45 and 170 are not.
        std::vector<float> inside, outside;  // angles, counter-clockwise from the right
    } cases[] = {
        {int(Image::Origin360::RIGHT), true, 0, {}, {-45, 45, 180}},
        {int(Image::Origin360::RIGHT), true, 0.25f, {-10, -45, -80}, {10, 45, -100, 180}},
        {int(Image::Origin360::RIGHT), false, 0.25f, {10, 45, 80}, {-10, -45, 100, 180}},
        {int(Image::Origin360::RIGHT), true, 0.5f, {-30, -90, -150}, {30, 90, 150}},
        {int(Image::Origin360::RIGHT), false, 0.5f, {30, 90, 150}, {-30, -90, -150}},
        {int(Image::Origin360::RIGHT), true, 1, {-45, 45, 135, 225}, {}},
        {int(Image::Origin360::RIGHT), false, 1, {-45, 45, 135, 225}, {}},
        {int(Image::Origin360::BOTTOM), true, 0.25f, {-100, -135, -170}, {-80, -45, 170}},
        {int(Image::Origin360::TOP), false, 0.25f, {100, 135, 170}, {80, 45, -170}},
        {int(Image::Origin360::LEFT), true, 0.5f, {100, 135, 170, 30}, {-30, -90, -150}},
    };
    for (const Case& c : cases) {
        auto fan = Image::FillShape(Image::Type::FILLED, Fill::RADIAL_360, c.origin, c.clockwise,
                                    c.amount);
        std::string what = "origin " + std::to_string(c.origin) + (c.clockwise ? " cw " : " ccw ") +
                           std::to_string(c.amount);
        // Multiples of a quarter turn cover that share of the square exactly.
        EXPECT_NEAR(FanArea(fan), c.amount, 1e-5f) << what;
        for (float a : c.inside)
            EXPECT_TRUE(FanContains(fan, At(a))) << what << " should cover " << a;
        for (float a : c.outside)
            EXPECT_FALSE(FanContains(fan, At(a))) << what << " should leave " << a;
        // The wedge is cut off at the square's edges, so no point may lie outside it.
        for (Vector2 p : fan) {
            EXPECT_GE(p.x, 0) << what;
            EXPECT_LE(p.x, 1) << what;
            EXPECT_GE(p.y, 0) << what;
            EXPECT_LE(p.y, 1) << what;
        }
    }
    // Out-of-range amounts clamp.
    EXPECT_NEAR(FanArea(Image::FillShape(Image::Type::FILLED, Fill::RADIAL_360, 0, true, 3)), 1,
                1e-5f);
    // Clamped to 0 there is nothing to draw, and the fan has no points at all.
    EXPECT_TRUE(Image::FillShape(Image::Type::FILLED, Fill::RADIAL_360, 0, true, -1).empty());
}

TEST(ImageFillTest, LinearFillsGrowFromTheirOrigin) {
    struct Case {
        Fill method;
        int origin;
        // Opposite corners of the expected box. A fill of 0.3 from the right starts at 1 - 0.3 =
        // 0.7.
        Vector2 lo, hi;
    } cases[] = {
        {Fill::HORIZONTAL, int(Image::OriginHorizontal::LEFT), {0, 0}, {0.3f, 1}},
        {Fill::HORIZONTAL, int(Image::OriginHorizontal::RIGHT), {0.7f, 0}, {1, 1}},
        {Fill::VERTICAL, int(Image::OriginVertical::BOTTOM), {0, 0}, {1, 0.3f}},
        {Fill::VERTICAL, int(Image::OriginVertical::TOP), {0, 0.7f}, {1, 1}},
    };
    for (const Case& c : cases) {
        auto fan = Image::FillShape(Image::Type::FILLED, c.method, c.origin, true, 0.3f);
        ASSERT_EQ(fan.size(), 4u);
        // The bounds start inside out, so the fan's points replace them.
        Vector2 lo{1, 1}, hi{0, 0};
        for (Vector2 p : fan)
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)},
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        EXPECT_NEAR(lo.x, c.lo.x, 1e-6f);
        EXPECT_NEAR(lo.y, c.lo.y, 1e-6f);
        EXPECT_NEAR(hi.x, c.hi.x, 1e-6f);
        EXPECT_NEAR(hi.y, c.hi.y, 1e-6f);
    }
    // A simple image ignores its fill amount.
    EXPECT_NEAR(FanArea(Image::FillShape(Image::Type::SIMPLE, Fill::HORIZONTAL, 0, true, 0)), 1,
                1e-6f);
}

TEST(ImageFillTest, TheFillMapsIntoTheElementsRectangle) {
    Image img;
    img.type = Image::Type::FILLED;
    img.fillMethod = Fill::HORIZONTAL;
    img.fillAmount = 0.5f;
    img.color = {1, 0, 0, 0.5f};
    img.tint = {0.5f, 1, 1, 1};
    UiFrame frame;
    // The rectangle is centred on the origin, and the move puts it at x 150 to 250 and y 275 to
    // 325.
    frame.rect = {-50, -25, 100, 50};
    frame.toScreen = Affine2::Translate({200, 300});
    OverlayBatch batch;
    img.Populate(frame, batch);
    // The four-point fan is written out as two separate triangles of three vertices.
    ASSERT_EQ(batch.vertices().size(), 6u);
    float maxX = 0;
    for (const OverlayVertex& v : batch.vertices()) {
        maxX = std::max(maxX, v.position.x);
        EXPECT_GE(v.position.x, 150);
        EXPECT_GE(v.position.y, 275);
        EXPECT_LE(v.position.y, 325);
        // Red is 1 * 0.5 and is not multiplied by alpha, which would make it 0.25.
        EXPECT_EQ(v.color, Color(0.5f, 0, 0, 0.5f)) << "colour times tint";
    }
    // Half of the 100 units from 150 ends at 200.
    EXPECT_FLOAT_EQ(maxX, 200);
}

}  // namespace
