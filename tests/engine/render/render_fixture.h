#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_module.h"
#include "engine/render/screen.h"
#include "tests/engine/core/recorder.h"

/// A quad of `color` at `position`, unlit unless asked.
inline MeshRenderer* Quad(Vector3 position, Vector3 scale, Color color, bool lit = false) {
    GameObject* o = CreatePrimitive(PrimitiveType::QUAD, "Quad");
    o->transform()->localPosition = position;
    o->transform()->localScale = scale;
    auto* r = o->GetComponent<MeshRenderer>();
    r->material.color = color;
    r->material.lit = lit;
    return r;
}

/// An engine with an offscreen renderer that draws every frame into a small screen, and a
/// camera at the origin looking along +z.
class RenderTest : public EngineTest {
  protected:
    explicit RenderTest(RenderModule::Options options = EveryFrame()) {
        Screen::SetSize(kWidth, kHeight);
        savedAmbient_ = RenderSettings::ambientLight;
        render = engine.AddModule<RenderModule>(RenderModule::Mode::OFFSCREEN, options);
    }
    ~RenderTest() override {
        Screen::SetSize(750, 1334);
        RenderSettings::ambientLight = savedAmbient_;
    }

    static RenderModule::Options EveryFrame() {
        RenderModule::Options o;
        o.everyFrame = true;
        return o;
    }

    Camera* MakeCamera(Color background, float fov = 60) {
        GameObject* o = GameObject::Create("Camera");
        o->tag = "MainCamera";
        Camera* c = o->AddComponent<Camera>();
        c->backgroundColor = background;
        c->fieldOfView = fov;
        return c;
    }

    /// Draws one frame and keeps its pixels.
    void Draw() {
        Frames(1);
        pixels_ = render->ReadPixels();
        ASSERT_EQ(pixels_.size(), size_t(kWidth) * kHeight * 4) << "nothing was drawn";
    }
    /// Pixel (x, y) from the bottom left of the last drawn frame, as 0..255 channels.
    struct Rgb {
        int r, g, b;
    };
    Rgb Pixel(int x, int y) const {
        size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }
    static void ExpectColor(Rgb got, Rgb want, int tolerance, const char* where) {
        EXPECT_LE(std::abs(got.r - want.r), tolerance) << where << ": red " << got.r;
        EXPECT_LE(std::abs(got.g - want.g), tolerance) << where << ": green " << got.g;
        EXPECT_LE(std::abs(got.b - want.b), tolerance) << where << ": blue " << got.b;
    }

    static constexpr int kWidth = 240;
    static constexpr int kHeight = 320;
    RenderModule* render = nullptr;
    std::vector<uint8_t> pixels_;

  private:
    Color savedAmbient_;
};
