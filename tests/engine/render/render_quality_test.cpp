// The frame at each quality (samples, render scale), and the batched draws of blended things.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "tests/engine/render/render_fixture.h"

namespace {

TextMesh* Label(const std::string& text, Vector3 position, Color color) {
    GameObject* o = GameObject::Create("Label");
    o->transform()->localPosition = position;
    auto* t = o->AddComponent<TextMesh>();
    t->text = text;
    t->characterSize = 0.1f;
    t->color = color;
    return t;
}

class QualityRenderTest : public RenderTest, public ::testing::WithParamInterface<RenderQuality> {
  protected:
    QualityRenderTest() : RenderTest(WithQuality(GetParam())) {}
    static RenderModule::Options WithQuality(RenderQuality q) {
        RenderModule::Options o = EveryFrame();
        o.quality = q;
        return o;
    }
};

// Every quality gives a whole frame with the same colours away from edges: opaque, blended
// and lit (batched) blended.
TEST_P(QualityRenderTest, DrawsTheWholeFrameWithTheSameColours) {
    RenderSettings::ambientLight = Color::black();
    MakeCamera(Color::green());
    GameObject::Create("Sun")->AddComponent<Light>();
    Quad({1, 0, 5}, {2, 6, 1}, Color::red());
    Quad({1, 0, 4}, {0.6f, 0.6f, 1}, {0, 0, 1, 0.5f});
    // Faces the light head on (a quad's normal looks at the camera): fully lit.
    Quad({-1.2f, 0, 5}, {1, 1, 1}, {1, 1, 1, 0.5f}, true)->material.doubleSided = true;
    Draw();
    const GraphicsSummary g = render->graphicsSummary();
    EXPECT_EQ(g.samples, GetParam().samples);
    EXPECT_FLOAT_EQ(g.renderScale, GetParam().scale);

    ExpectColor(Pixel(5, kHeight - 5), {0, 255, 0}, 0, "background");
    Vector3 red = Camera::main()->WorldToScreenPoint({1.6f, 1.5f, 5});
    ExpectColor(Pixel(int(red.x), int(red.y)), {255, 0, 0}, 1, "unlit red");
    Vector3 glass = Camera::main()->WorldToScreenPoint({1, 0, 4});
    ExpectColor(Pixel(int(glass.x), int(glass.y)), {128, 0, 128}, 2, "blue over red");
    Vector3 lit = Camera::main()->WorldToScreenPoint({-1.2f, 0, 5});
    ExpectColor(Pixel(int(lit.x), int(lit.y)), {128, 255, 128}, 6, "lit white over green");
}

INSTANTIATE_TEST_SUITE_P(Qualities, QualityRenderTest,
                         ::testing::Values(RenderQuality{4, 1}, RenderQuality{2, 1},
                                           RenderQuality{0, 1}, RenderQuality{0, 0.55f}));

// Labels of one font are one draw however many there are; a textured blended quad between them
// in depth splits them, an untextured one does not, and each keeps its place in the
// back-to-front order.
TEST_F(RenderTest, LabelsOfOneFontAreOneDrawInTheirDepthOrder) {
    MakeCamera(Color::black());
    for (int i = 0; i < 40; ++i)
        Label("far label " + std::to_string(i), {float(i % 4) - 2, float(i / 4) * 0.3f - 1.5f, 12},
              Color::red());
    Draw();
    EXPECT_EQ(render->stats().drawCalls, 1);
    EXPECT_EQ(render->stats().instances, 40);

    MeshRenderer* glass = Quad({0, 0, 6}, {8, 8, 1}, {0, 0, 1, 0.5f});
    glass->material.mainTexture = Texture::Checker(4, 1, Color::white(), Color::white());
    TextMesh* near = Label("IIIIII", {-0.5f, 0.2f, 3}, Color::white());
    near->characterSize = 0.3f;
    Draw();
    EXPECT_EQ(render->stats().drawCalls, 3);
    // The near label is over the quad, which is over the far labels: a lit pixel of the near
    // label is white, not blue.
    auto expectNearLabelOnTop = [&] {
        bool white = false;
        for (int y = 0; y < kHeight && !white; ++y)
            for (int x = 0; x < kWidth && !white; ++x)
                white = Pixel(x, y).r > 200 && Pixel(x, y).b > 200 && Pixel(x, y).g > 200;
        EXPECT_TRUE(white);
    };
    expectNearLabelOnTop();

    // Without a texture the quad joins the labels' draw, in the same order.
    glass->material.mainTexture = nullptr;
    Draw();
    EXPECT_EQ(render->stats().drawCalls, 1);
    expectNearLabelOnTop();
    Vector3 p = Camera::main()->WorldToScreenPoint({2, 2.5f, 6});
    ExpectColor(Pixel(int(p.x), int(p.y)), {0, 0, 128}, 2, "the glass alone");

    // Turned away, a one-sided quad is left out as culling would leave it; a two-sided one is
    // drawn. Both join the same draw.
    struct Case {
        Vector3 at;
        bool doubleSided;
        int green;
    } cases[] = {{{-1.8f, -2.5f, 5}, false, 0}, {{1.8f, -2.5f, 5}, true, 128}};
    for (const Case& c : cases) {
        MeshRenderer* q = Quad(c.at, {0.6f, 0.6f, 1}, {0, 1, 0, 0.5f});
        q->transform()->SetEulerAngles({0, 180, 0});
        q->material.doubleSided = c.doubleSided;
    }
    Draw();
    EXPECT_EQ(render->stats().drawCalls, 1);
    for (const Case& c : cases) {
        Vector3 s = Camera::main()->WorldToScreenPoint(c.at);
        ExpectColor(Pixel(int(s.x), int(s.y)), {0, c.green, c.green ? 64 : 128}, 2,
                    c.doubleSided ? "two-sided, turned away" : "one-sided, turned away");
    }
}

// Blended meshes too big to batch draw as instances of their own among the batched labels:
// each with its own colour and place whatever the labels between them in depth.
TEST_F(RenderTest, BigBlendedMeshesBetweenLabelsKeepTheirOwnColours) {
    MakeCamera(Color::black());
    Quad({0, 0, 14}, {20, 20, 1}, Color::red());
    auto sphere = [](Vector3 at, Color color) {
        GameObject* o = CreatePrimitive(PrimitiveType::SPHERE, "Ball");
        o->transform()->localPosition = at;
        auto* r = o->GetComponent<MeshRenderer>();
        r->material.color = color;
        r->material.lit = false;
        return r;
    };
    ASSERT_GT(sphere({-1.5f, 0, 10}, {0, 0, 1, 0.5f})->mesh->vertices.size(), 256u);
    Label("between", {-3, 2, 9}, Color::white());
    sphere({1.5f, 0, 8}, {0, 1, 0, 0.5f});
    Label("in front", {-3, -2, 7}, Color::white());
    Draw();
    EXPECT_EQ(render->stats().drawCalls, 5);
    Vector3 blue = Camera::main()->WorldToScreenPoint({-1.5f, 0, 10});
    ExpectColor(Pixel(int(blue.x), int(blue.y)), {128, 0, 128}, 2, "blue ball over red");
    Vector3 green = Camera::main()->WorldToScreenPoint({1.5f, 0, 8});
    ExpectColor(Pixel(int(green.x), int(green.y)), {128, 128, 0}, 2, "green ball over red");
}

}  // namespace
