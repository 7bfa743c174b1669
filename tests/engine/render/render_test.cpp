/*
 * Builds small scenes, renders them offscreen and checks the outcome through pixels read back,
 * per-frame counters and PNG files. The fixture's camera sits at the origin; Draw() advances the
 * engine one frame and copies the picture into pixels_, which Pixel() then reads, so a scene
 * change shows there only after another Draw(). WorldToScreenPoint turns places in the scene into
 * the pixels to sample. Two derived fixtures pass other options through the base constructor, one
 * to draw on request and one to use OpenGL ES.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/platform/files.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen_capture.h"
#include "engine/render/text_mesh.h"
#include "tests/engine/render/render_fixture.h"

namespace {

// Builds the path without creating anything. The names are fixed, so files from an earlier run can
// still be there.
std::string TempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("la_render_" + name)).string();
}

TEST_F(RenderTest, KnownSceneHasTheExpectedColoursAtChosenPixels) {
    // Ambient light is global. Black leaves the sun as the sole light on the turned quad, so its
    // grey measures the cosine alone; the fixture's destructor restores the old value.
    RenderSettings::ambientLight = Color::black();
    MakeCamera(Color::green());
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();  // shines along +z, straight at quads facing the camera
    // Right half: an unlit red quad; left half: a lit white quad turned 60 degrees from the
    // light; in the middle a half-transparent blue quad nearer the camera over the red one.
    Quad({1, 0, 5}, {2, 6, 1}, Color::red());
    MeshRenderer* turned = Quad({-1.2f, 0, 5}, {1.5f, 6, 1}, Color::white(), true);
    turned->transform()->SetEulerAngles({0, 60, 0});
    turned->material.doubleSided = true;
    Quad({1, 0, 4}, {0.6f, 0.6f, 1}, {0, 0, 1, 0.5f});
    Draw();

    ExpectColor(Pixel(5, kHeight - 5), {0, 255, 0}, 0, "background");
    Vector3 red = Camera::main()->WorldToScreenPoint({1.6f, 1.5f, 5});
    // At 1.5 units up, this point is clear of the blue quad, which reaches only 0.3 units above
    // the centre line at depth 4.
    ExpectColor(Pixel(int(red.x), int(red.y)), {255, 0, 0}, 0, "unlit red");
    Vector3 glass = Camera::main()->WorldToScreenPoint({1, 0, 4});
    // Half of 255 is 127.5 for both the blue laid on and the red left beneath, hence 128 with a
    // tolerance of 2 for rounding.
    ExpectColor(Pixel(int(glass.x), int(glass.y)), {128, 0, 128}, 2, "blue over red");
    // cos 60 = 0.5 of the light reaches the turned quad.
    Vector3 lit = Camera::main()->WorldToScreenPoint({-1.2f, 0, 5});
    ExpectColor(Pixel(int(lit.x), int(lit.y)), {128, 128, 128}, 3, "lit at 60 degrees");
}

TEST_F(RenderTest, TransparentObjectsBlendBackToFront) {
    MakeCamera(Color::black());
    // Listed near first: drawn in list order the far one would cover the near one.
    Quad({0, 0, 3}, {1, 1, 1}, {1, 0, 0, 0.5f});
    // Its centre lies behind the near quad, so the middle pixel depends on the order: blended the
    // wrong way round it would read {64, 0, 128}.
    Quad({0, 0, 6}, {4, 4, 1}, {0, 0, 1, 0.5f});
    Draw();
    // Far blue (0.5) first, then near red over it: red 0.5, blue 0.25.
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), {128, 0, 64}, 2, "centre");
}

// The first frame sends every mesh and texture and makes its framebuffers; the next sends only
// what is new (what the slow-frame log reports).
TEST_F(RenderTest, FramesCountWhatTheySendToTheGl) {
    MakeCamera(Color::black());
    auto checker = Texture::Checker(8, 2, Color::white(), Color::gray());
    CreatePrimitive(PrimitiveType::CUBE, "Box")
        ->GetComponent<MeshRenderer>()
        ->material.mainTexture = checker;
    Draw();
    // One cube and one checker texture are the whole scene, so each counter is exactly 1.
    EXPECT_EQ(render->stats().meshUploads, 1);
    EXPECT_EQ(render->stats().textureUploads, 1);
    EXPECT_TRUE(render->stats().targetsMade);
    Draw();
    // The counters cover a single frame: a running total would still hold the first frame's two
    // uploads here.
    EXPECT_EQ(render->stats().meshUploads + render->stats().textureUploads, 0);
    EXPECT_FALSE(render->stats().targetsMade);
    checker->Apply();  // new contents: sent again
    Draw();
    EXPECT_EQ(render->stats().meshUploads, 0);
    EXPECT_EQ(render->stats().textureUploads, 1);
}

TEST_F(RenderTest, PooledCopiesShareDrawCallsAndKeepTheirOwnColours) {
    MakeCamera(Color::black());
    std::vector<std::shared_ptr<Texture>> textures;
    for (int m = 0; m < 10; ++m)
        textures.push_back(Texture::Checker(8, 2, Color::white(), Color::gray()));
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = CreatePrimitive(PrimitiveType::CUBE, "Box");
        // Forty columns by 25 rows, x from -6 to 5.7 and y from -4 to 3.2. At depth 20 the view
        // reaches about 8.6 sideways and 11.5 up, so all 1000 boxes are in sight and must be
        // counted.
        o->transform()->localPosition = {float(i % 40) * 0.3f - 6, float(i / 40) * 0.3f - 4, 20};
        auto* r = o->GetComponent<MeshRenderer>();
        r->material.mainTexture = textures[size_t(i % 10)];
        // Ten textures and seven colours give 70 different pairs. A limit of 20 draw calls
        // therefore holds only if colour travels with the instance and does not split a batch.
        r->material.color = Color(float(i % 7) / 7, 0.5f, 1);
    }
    Draw();
    EXPECT_EQ(render->stats().instances, 1000);
    EXPECT_LE(render->stats().drawCalls, 20);

    // Copies of a template batch with each other; one copy's colour stays its own.
    GameObject* tmpl = GameObject::CreateTemplate("Tile");
    auto* tr = tmpl->AddComponent<MeshRenderer>();
    tr->mesh = Mesh::Primitive(PrimitiveType::QUAD);
    tr->material.lit = false;
    std::vector<GameObject*> copies;
    for (int i = 0; i < 50; ++i)
        copies.push_back(Instantiate(tmpl, {float(i) * 0.01f, 0, 2}, Quaternion::identity()));
    // Set on one copy after instantiation; the other copies and the template must stay white.
    copies.back()->GetComponent<MeshRenderer>()->material.color = Color::red();
    // Still the count for the boxes alone. They are drawn again unchanged, so the difference after
    // the next Draw() is what the fifty tiles cost.
    int before = render->stats().drawCalls;
    Draw();
    EXPECT_EQ(render->stats().drawCalls, before + 1);
    // All fifty tiles cover this pixel at the same depth, so red shows that the last copy ended up
    // over its equals. Its left edge is at x = -0.01, between one and two pixels left of the
    // centre, and the offset of 2 keeps the sample off that edge.
    ExpectColor(Pixel(kWidth / 2 + 2, kHeight / 2), {255, 0, 0}, 0, "last copy");
    EXPECT_EQ(tr->material.color, Color::white());
}

TEST_F(RenderTest, TextMeshDrawsUprightGlyphsInsideItsLayout) {
    MakeCamera(Color::black());
    GameObject* o = GameObject::Create("Text");
    o->transform()->localPosition = {0, 0, 4};
    auto* text = o->AddComponent<TextMesh>();
    text->text = "L";
    text->fontSize = 100;
    text->characterSize = 0.3f;
    text->anchor = TextAnchor::MIDDLE_CENTER;
    text->color = Color::yellow();
    Draw();

    // The coloured pixels' bounds.
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    // Red alone is enough to tell yellow text from the black background. The bounds start inside
    // out, so with no lit pixel both size checks below come out negative and fail.
    auto lit = [&](int x, int y) { return Pixel(x, y).r > 128; };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (lit(x, y)) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
    ASSERT_GT(maxX - minX, 10) << "no glyph drawn";
    ASSERT_GT(maxY - minY, 10);
    // Inside the laid-out block, projected.
    TextBlock block = text->Layout();
    // MIDDLE_CENTER puts the block's middle on the object's origin, so its corners are half the
    // size away on either side, at the object's depth of 4.
    Vector3 lo = Camera::main()->WorldToScreenPoint({-block.size.x / 2, -block.size.y / 2, 4});
    Vector3 hi = Camera::main()->WorldToScreenPoint({block.size.x / 2, block.size.y / 2, 4});
    // One pixel of slack on each side absorbs the truncation to int and the soft edge of the
    // glyph.
    EXPECT_GE(minX, int(lo.x) - 1);
    EXPECT_LE(maxX, int(hi.x) + 1);
    EXPECT_GE(minY, int(lo.y) - 1);
    EXPECT_LE(maxY, int(hi.y) + 1);
    // An L: the stem on the left runs the full height, the foot runs along the bottom.
    int midX = (minX + maxX) / 2, midY = (minY + maxY) / 2;
    // Samples sit two pixels inside the bounds to miss the smoothed outline. Rows count from the
    // bottom, so maxY is the top of the letter.
    EXPECT_TRUE(lit(minX + 2, maxY - 2)) << "top left";
    EXPECT_FALSE(lit(maxX - 2, maxY - 2)) << "top right";
    EXPECT_TRUE(lit(maxX - 2, minY + 2)) << "bottom right";
    // Three quarters of the way across at half height: with bounds 0 to 40 that is 20 + 10 = 30,
    // right of the stem and above the foot.
    EXPECT_FALSE(lit(midX + (maxX - midX) / 2, midY)) << "inside the corner";
}

TEST_F(RenderTest, MeshesWithBadIndicesDrawWhatIsValid) {
    MakeCamera(Color::black());
    // Copies the quad, because the primitive is shared and the bad triangle would otherwise reach
    // its other users.
    auto mesh = std::make_shared<Mesh>(*Mesh::Primitive(PrimitiveType::QUAD));
    // Appends a third triangle whose last index is far beyond the quad's vertices. The two good
    // triangles before it must still be drawn.
    mesh->triangles.insert(mesh->triangles.end(), {0, 1, 999});
    mesh->MarkChanged();
    GameObject* o = GameObject::Create("Broken");
    o->transform()->localPosition = {0, 0, 2};
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material.lit = false;
    Draw();
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), {255, 255, 255}, 0, "valid triangles");
}

TEST_F(RenderTest, AnimatorPosesMoveWhatIsDrawnNotTheTransform) {
    MakeCamera(Color::black());
    GameObject* figure = GameObject::Create("Figure");
    figure->transform()->localPosition = {0, 0, 4};
    GameObject* body = CreatePrimitive(PrimitiveType::QUAD, "Body");
    // With false the body keeps its local position, so it lands on the figure at (0, 0, 4).
    body->transform()->SetParent(figure->transform(), false);
    body->transform()->localScale = {0.3f, 0.3f, 1};
    body->GetComponent<MeshRenderer>()->material.lit = false;
    auto* anim = figure->AddComponent<Animator>();
    anim->poses = {{"Up", Animator::PoseType::BOB, 1.0f, 0.25f}};
    anim->SetFloat("Up", 1);
    // Ease in fully; a quarter cycle per second brings the bob to its top after a second.
    Frames(60);
    // Runs a 61st frame, just past the peak. The bob barely moves there, and the quad is 0.3 units
    // tall, so the sampled point stays covered.
    Draw();
    // The pose is applied to what is drawn; gameplay code reading the transform still sees the
    // rest position.
    EXPECT_EQ(body->transform()->position(), Vector3(0, 0, 4));
    Vector3 top = Camera::main()->WorldToScreenPoint({0, 1, 4});
    ExpectColor(Pixel(int(top.x), int(top.y)), {255, 255, 255}, 0, "posed");
    // Raised by one unit, the quad spans y from 0.85 to 1.15 and leaves the centre black.
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), {0, 0, 0}, 0, "rest place");
}

// Headless runs draw nothing until a screenshot asks for a frame.
class OnDemandRenderTest : public RenderTest {
  protected:
    // Replaces EveryFrame() with default options, so Frames() advances the engine without
    // rendering.
    OnDemandRenderTest() : RenderTest(RenderModule::Options{}) {}
};

TEST_F(OnDemandRenderTest, DrawsOnlyForScreenshotsAndWritesThem) {
    MakeCamera(Color::blue());
    Quad({0, 0, 3}, {1, 1, 1}, Color::red());
    Frames(5);
    EXPECT_EQ(render->framesDrawn(), 0u);

    const std::string a = TempPath("a.png"), b = TempPath("sub/b.png");
    // Clears earlier results so an old file cannot pass for a new one. Removing the folder also
    // means that writing b has to create it.
    std::filesystem::remove(a);
    std::filesystem::remove_all(TempPath("sub"));
    ScreenCapture::CaptureScreenshot(a);
    ScreenCapture::CaptureScreenshot(b);
    Frames(1);
    // Both requests were waiting for the same frame and share one drawing.
    EXPECT_EQ(render->framesDrawn(), 1u);
    Frames(2);
    // The requests were used up by that frame, so later frames go back to drawing nothing.
    EXPECT_EQ(render->framesDrawn(), 1u);
    for (const std::string& path : {a, b}) {
        int w = 0, h = 0;
        std::vector<uint8_t> png = ScreenCapture::ReadPng(path, w, h);
        ASSERT_EQ(w, kWidth) << path;
        ASSERT_EQ(h, kHeight);
        auto at = [&](int x, int y) {
            // Four bytes per pixel, row by row; the alpha byte is left out of Rgb and checked
            // separately below.
            size_t i = (size_t(y) * size_t(w) + size_t(x)) * 4;
            return Rgb{png[i], png[i + 1], png[i + 2]};
        };
        ExpectColor(at(kWidth / 2, kHeight / 2), {255, 0, 0}, 0, "centre");
        ExpectColor(at(2, 2), {0, 0, 255}, 0, "bottom left");
        EXPECT_EQ(png[3], 255) << "screenshots are opaque";
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(OnDemandRenderTest, ScreenshotFailuresAreLogged) {
    ScreenCapture::CaptureScreenshot("");
    EXPECT_TRUE(Log::Contains("Screenshot: no file name given"));
    std::string blocker = TempPath("file");
    // Puts a plain file where the next path needs a folder, which makes that write fail on any
    // machine.
    Files::WriteAtomic(blocker, "x");
    EXPECT_FALSE(ScreenCapture::WritePng(blocker + "/shot.png", 1, 1, {0, 0, 0, 255}));
    // A 2 by 2 picture needs 16 bytes and gets 4, so the size check must refuse it.
    EXPECT_FALSE(ScreenCapture::WritePng(TempPath("tiny.png"), 2, 2, {0, 0, 0, 255}));
    EXPECT_EQ(Log::ErrorCount(), 3);
}

TEST(ScreenCaptureTest, NoRendererMeansNoScreenshot) {
    // There is no fixture here to prepare the log, so it is silenced and emptied by hand before
    // its contents are checked.
    Log::SetEcho(false, false);
    Log::Clear();
    Engine engine;
    ScreenCapture::CaptureScreenshot(TempPath("none.png"));
    // The request is dropped at once and does not wait for a renderer that may start later.
    EXPECT_FALSE(ScreenCapture::HasPending());
    EXPECT_TRUE(Log::Contains("no renderer is running"));
}

// The phone build's GLSL ES 3.00 takes the same shaders, and draws the same picture.
class EsRenderTest : public RenderTest {
  protected:
    // Static because it runs while the base class is still being constructed. Starting from
    // EveryFrame() keeps normal drawing on.
    static RenderModule::Options Es() {
        RenderModule::Options o = EveryFrame();
        o.gles = true;
        return o;
    }
    EsRenderTest() : RenderTest(Es()) {}
};

TEST_F(EsRenderTest, OpenGlEsContextDrawsTheSameScene) {
    MakeCamera(Color::green());
    Quad({0, 0, 3}, {1, 1, 1}, Color::red());
    // Does by hand what Draw() does, because Draw() asserts that there are pixels and would fail
    // where the test should be skipped.
    Frames(1);
    pixels_ = render->ReadPixels();
    if (pixels_.empty() && Log::Contains("no offscreen GL context"))
        GTEST_SKIP() << "this machine offers no OpenGL ES context";
    // An empty picture for some other reason is a real failure, reported with the last log line.
    ASSERT_FALSE(pixels_.empty()) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
    ExpectColor(Pixel(kWidth / 2, kHeight / 2), {255, 0, 0}, 0, "centre");
    ExpectColor(Pixel(1, 1), {0, 255, 0}, 0, "corner");
}

}  // namespace
