/*
 * Checks how anchors, offsets, pivots, rotation and the canvas scale combine into rectangles on
 * screen. Elements hang under a canvas or under each other, and their rectangles are read back in
 * pixels without running a frame. The window size is global state that the canvas scale follows,
 * so tests set it before reading and the fixture puts it back.
 */
#include <gtest/gtest.h>

#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/core/recorder.h"

namespace {

class LayoutTest : public EngineTest {
  protected:
    // Later tests in the same process expect this size.
    ~LayoutTest() override { Screen::SetSize(750, 1334); }

    // Members are initialised after the base class, so the engine is already up when this creates
    // objects.
    GameObject* canvas = [] {
        GameObject* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>();
        return c;
    }();

    RectTransform* Child(GameObject* parent, Vector2 aMin, Vector2 aMax, Vector2 oMin, Vector2 oMax,
                         Vector2 pivot = {0.5f, 0.5f}) {
        GameObject* o = GameObject::Create("Element");
        o->transform()->SetParent(parent->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        // The pivot comes first, so that SetRect works with the final one.
        rt->pivot = pivot;
        rt->SetRect(aMin, aMax, oMin, oMax);
        return rt;
    }
};

void ExpectRect(Rect got, Rect want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-2f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-2f) << what;
    EXPECT_NEAR(got.width, want.width, 1e-2f) << what;
    EXPECT_NEAR(got.height, want.height, 1e-2f) << what;
}

TEST_F(LayoutTest, AnchorsAndOffsetsGiveScreenRectsAtTwoWindowSizes) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, offsetMin, offsetMax;
        // Each anchor is a fraction of the canvas and the offset is added to it. For the first
        // case the left edge is 0.5 * 750 - 50 = 325 and the bottom 0.5 * 1334 - 20 = 647.
        Rect canvasUnits;  // at the reference resolution, where one unit is one pixel
    } cases[] = {
        {"point anchor in the middle",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-50, -20},
         {50, 20},
         {325, 647, 100, 40}},
        {"stretched with margins", {0, 0}, {1, 1}, {10, 20}, {-30, -40}, {10, 20, 710, 1274}},
        {"top bar", {0, 1}, {1, 1}, {0, -100}, {0, 0}, {0, 1234, 750, 100}},
        {"bottom-right corner box", {1, 0}, {1, 0}, {-200, 40}, {-40, 250}, {550, 40, 160, 210}},
        {"left third", {0, 0}, {1.0f / 3, 1}, {0, 0}, {0, 0}, {0, 0, 250, 1334}},
    };
    struct Size {
        int width, height;
        // Both windows have the reference's proportions, so width and height give the same scale.
        // At 0.5 the top bar becomes {0, 617, 375, 50}.
        float scale;
    } sizes[] = {{750, 1334, 1}, {375, 667, 0.5f}};
    for (const Size& s : sizes) {
        Screen::SetSize(s.width, s.height);
        for (const Case& c : cases) {
            RectTransform* rt = Child(canvas, c.anchorMin, c.anchorMax, c.offsetMin, c.offsetMax);
            Rect want{c.canvasUnits.x * s.scale, c.canvasUnits.y * s.scale,
                      c.canvasUnits.width * s.scale, c.canvasUnits.height * s.scale};
            ExpectRect(rt->ScreenRect(), want,
                       std::string(c.name) + " at " + std::to_string(s.width));
        }
    }
}

TEST_F(LayoutTest, ChildrenLayOutInTheirParentsRect) {
    // The canvas centre is (375, 667), so the panel runs from (175, 567) to (575, 767). Its left
    // half is 200 wide, and margins of 10 leave 180.
    RectTransform* panel = Child(canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, -100}, {200, 100});
    RectTransform* inner = Child(panel->gameObject(), {0, 0}, {0.5f, 1}, {10, 10}, {-10, -10});
    ExpectRect(inner->ScreenRect(), {175 + 10, 567 + 10, 180, 180}, "left half of the panel");
    // An object without a rect transform fills its parent.
    GameObject* plain = GameObject::Create("Plain");
    plain->transform()->SetParent(panel->transform(), false);
    // Measured from the panel's top-right corner at (575, 767), passed on by the plain object.
    RectTransform* leaf = Child(plain, {1, 1}, {1, 1}, {-20, -20}, {0, 0});
    ExpectRect(leaf->ScreenRect(), {555, 747, 20, 20}, "top-right of the panel");
}

TEST_F(LayoutTest, OffsetsReadBackAndMoveOneCornerAtATime) {
    RectTransform* rt = Child(canvas, {0, 0}, {1, 0}, {5, 6}, {-7, 80}, {0.25f, 0.75f});
    EXPECT_EQ(rt->offsetMin(), Vector2(5, 6));
    EXPECT_EQ(rt->offsetMax(), Vector2(-7, 80));
    // Moving the low corner changes the size too, while the high corner must stay at (743, 80).
    // The off-centre pivot would expose a shift.
    rt->SetOffsetMin({15, 16});
    EXPECT_EQ(rt->offsetMin(), Vector2(15, 16));
    EXPECT_EQ(rt->offsetMax(), Vector2(-7, 80));
    ExpectRect(rt->ScreenRect(), {15, 16, 750 - 7 - 15, 80 - 16}, "after moving the low corner");
}

TEST_F(LayoutTest, RotationAndScaleTurnAboutThePivot) {
    RectTransform* rt = Child(canvas, {0, 0}, {0, 0}, {100, 100}, {300, 200}, {0, 0});
    rt->transform()->SetLocalEulerAngles({0, 0, 90});
    UiFrame f = rt->frame();
    // Turned a quarter counter-clockwise about its bottom-left corner at (100, 100).
    Vector2 c1 = f.Corner(1);
    EXPECT_NEAR(c1.x, 100, 1e-3f);
    EXPECT_NEAR(c1.y, 300, 1e-3f);
    // The turned rectangle covers x 0 to 100 and y 100 to 300. The second point was inside only
    // before the turn.
    EXPECT_TRUE(f.Contains({50, 150}));
    EXPECT_FALSE(f.Contains({150, 150}));
    rt->transform()->SetLocalEulerAngles({0, 0, 0});
    rt->transform()->localScale = {0.5f, 2, 1};
    ExpectRect(rt->ScreenRect(), {100, 100, 100, 200}, "scaled");
    // A parent's rotation carries its children along.
    RectTransform* child = Child(rt->gameObject(), {1, 1}, {1, 1}, {0, 0}, {10, 10}, {0, 0});
    rt->transform()->localScale = Vector3::one();
    rt->transform()->SetLocalEulerAngles({0, 0, 180});
    ExpectRect(child->ScreenRect(), {100 - 210, 100 - 110, 10, 10}, "child of a turned parent");
}

TEST(CanvasScaleTest, ScaleFollowsWidthHeightOrABlend) {
    struct Case {
        Vector2 screen;
        // A match of 0 follows the width and 1 the height. For 1080 x 2340 the ratios are 1.44 and
        // 1.7541, and halfway gives their geometric mean, 1.5893, not the average of about 1.597.
        float match, scale;
    } cases[] = {
        {{750, 1334}, 0, 1},       {{750, 1334}, 1, 1},        {{1500, 2668}, 0.3f, 2},
        {{1080, 2340}, 0, 1.44f},  {{1080, 2340}, 1, 1.7541f}, {{1080, 2340}, 0.5f, 1.5893f},
        {{1334, 750}, 0.5f, 1.0f}, {{375, 1334}, 0, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Canvas::ScaleFactor(c.screen, {750, 1334}, c.match), c.scale, 1e-3f)
            << c.screen.x << " x " << c.screen.y << " match " << c.match;
    EXPECT_EQ(Canvas::ScaleFactor({0, 0}, {750, 1334}, 0), 1) << "no screen: no scaling";
}

TEST_F(LayoutTest, TheCanvasCoversTheScreenInCanvasUnits) {
    Screen::SetSize(1080, 2340);
    auto* c = canvas->GetComponent<Canvas>();
    EXPECT_NEAR(c->scaleFactor(), 1.44f, 1e-4f);
    UiFrame f = c->rootFrame();
    // The width decides here: 1080 / 1.44 is the reference's 750, and the height grows to 2340 /
    // 1.44 = 1625 units.
    EXPECT_NEAR(f.rect.width, 750, 1e-2f);
    EXPECT_NEAR(f.rect.height, 1625, 1e-2f);
    ExpectRect(f.ScreenBounds(), {0, 0, 1080, 2340}, "whole screen");
}

}  // namespace
