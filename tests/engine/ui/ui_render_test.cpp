#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "tests/engine/render/render_fixture.h"

namespace {

class UiRenderTest : public RenderTest {
  protected:
    UiRenderTest() {
        engine.AddModule<UiModule>();
        MakeCamera(Color::black());
        canvas = GameObject::Create("Canvas");
        // The test screen is 240 x 320: a reference of the same size keeps one unit a pixel.
        canvas->AddComponent<Canvas>()->referenceResolution = {float(kWidth), float(kHeight)};
    }
    GameObject* Element(Rect r) {
        GameObject* o = GameObject::Create("Element");
        o->transform()->SetParent(canvas->transform(), false);
        o->AddComponent<RectTransform>()->SetRect({0, 0}, {0, 0}, {r.x, r.y}, {r.xMax(), r.yMax()});
        return o;
    }
    GameObject* canvas = nullptr;
};

TEST_F(UiRenderTest, ImagesDrawTheirFillOverTheScene) {
    auto* wedge = Element({20, 20, 200, 200})->AddComponent<Image>();
    wedge->color = Color::red();
    wedge->type = Image::Type::FILLED;
    wedge->fillOrigin = int(Image::Origin360::RIGHT);
    wedge->fillAmount = 0.25f;  // clockwise from the right: the bottom-right quarter
    auto* half = Element({20, 250, 200, 50})->AddComponent<Image>();
    half->color = {0, 0, 1, 0.5f};
    half->type = Image::Type::FILLED;
    half->fillMethod = Image::FillMethod::HORIZONTAL;
    half->fillAmount = 0.5f;
    Draw();
    ExpectColor(Pixel(170, 70), {255, 0, 0}, 0, "inside the wedge");
    ExpectColor(Pixel(170, 170), {0, 0, 0}, 0, "above the wedge");
    ExpectColor(Pixel(70, 70), {0, 0, 0}, 0, "left of the wedge");
    ExpectColor(Pixel(60, 275), {0, 0, 128}, 2, "filled half, blended");
    ExpectColor(Pixel(180, 275), {0, 0, 0}, 0, "empty half");
}

TEST_F(UiRenderTest, TextLabelsDrawInsideTheirRectangle) {
    auto* label = Element({20, 100, 200, 100})->AddComponent<Text>();
    label->text = "HI";
    label->fontSize = 60;
    label->color = Color::green();
    label->alignment = TextAnchor::MIDDLE_CENTER;
    Draw();
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Pixel(x, y).g > 128)
                ++(Rect{20, 100, 200, 100}.Contains({float(x), float(y)}) ? inside : outside);
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    // Centred: as much ink left of the middle as right of it, roughly.
    int left = 0;
    for (int y = 100; y < 200; ++y)
        for (int x = 20; x < 120; ++x)
            left += Pixel(x, y).g > 128;
    EXPECT_NEAR(double(left) / inside, 0.5, 0.1);
}

}  // namespace
