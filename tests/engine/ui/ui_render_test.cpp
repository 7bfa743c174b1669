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

// Pictures, plain colours and the font's text interleaved are one draw (the pictures packed
// into one texture, the font's glyphs its second layer); a picture too large to pack adds one.
TEST_F(UiRenderTest, PicturesPlainColoursAndTextShareOneDraw) {
    auto corners = std::make_shared<Texture>(2, 2, 4);
    corners->SetPixel(0, 0, Color::red());
    corners->SetPixel(1, 0, Color::blue());
    corners->SetPixel(0, 1, Color::green());
    corners->SetPixel(1, 1, Color::white());
    corners->Apply();
    Element({20, 20, 100, 100})->AddComponent<Image>()->sprite = corners;
    auto* label = Element({20, 140, 200, 60})->AddComponent<Text>();
    label->text = "HI";
    label->fontSize = 50;
    label->color = Color::white();
    Element({140, 20, 80, 100})->AddComponent<Image>()->color = {1, 1, 0, 1};
    Draw();
    EXPECT_EQ(render->stats().overlayDrawCalls, 1);
    // Bilinear filtering blends in a little of the neighbours a half pixel off a texel's middle.
    ExpectColor(Pixel(45, 45), {255, 0, 0}, 8, "the picture's bottom left");
    ExpectColor(Pixel(95, 45), {0, 0, 255}, 8, "its bottom right");
    ExpectColor(Pixel(45, 95), {0, 255, 0}, 8, "its top left");
    ExpectColor(Pixel(180, 70), {255, 255, 0}, 0, "plain colour");

    auto wide = std::make_shared<Texture>(600, 2, 4);
    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < 2; ++y)
            wide->SetPixel(x, y, {1, 0, 1, 1});
    wide->Apply();
    Element({20, 220, 200, 40})->AddComponent<Image>()->sprite = wide;
    Draw();
    EXPECT_EQ(render->stats().overlayDrawCalls, 2);
    ExpectColor(Pixel(120, 240), {255, 0, 255}, 1, "the large picture");
    ExpectColor(Pixel(45, 45), {255, 0, 0}, 8, "the small one still");
    int ink = 0;
    for (int y = 140; y < 200; ++y)
        for (int x = 20; x < 220; ++x)
            ink += Pixel(x, y).r > 128;
    EXPECT_GT(ink, 200) << "the label";
}

}  // namespace
