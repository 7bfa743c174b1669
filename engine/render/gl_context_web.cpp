// The browser's GL context: WebGL 2 on the page's canvas, through SDL. The page's style sizes
// the canvas (portrait, at the game's aspect); its drawing buffer is sized here, at the
// screen's pixel ratio capped by the graphics level in use.
#include <SDL.h>
#include <emscripten/em_js.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/render_module.h"
#include "engine/render/screen.h"

// A page's WebGL names itself "WebKit WebGL"; the debug extension, where the browser offers
// it, names the GL underneath (a software rasteriser such as SwiftShader, for instance).
EM_JS(char*, la_unmasked_renderer, (), {
    var c = Module["canvas"] && Module["canvas"].GLctxObject;
    var gl = c && c.GLctx;
    var ext = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "") : "";
    return allocateUTF8(name);
});

namespace {

constexpr int kReferenceWidth = 750;
constexpr int kReferenceHeight = 1334;
constexpr const char* kCanvas = "#canvas";

// Drawing-buffer pixels per CSS pixel at most, by level: a phone at ratio 3 would otherwise
// draw 9 times the pixels of ratio 1, which a software rasteriser cannot keep up at 60 frames a
// second. High takes the screen's full density (up to 3); Low draws a CSS pixel as one, as a
// plain-density phone does, where text still reads well.
float PixelRatioCap(GraphicsLevel level) {
    switch (level) {
        case GraphicsLevel::HIGH:
            return 3.0f;
        case GraphicsLevel::MEDIUM:
            return 1.5f;
        default:
            return 1.0f;
    }
}

class CanvasContext : public GlContext {
  public:
    ~CanvasContext() override {
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(const std::string& title, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = SDL_GetError();
            return false;
        }
        videoStarted_ = true;
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        // Resizable: SDL then takes the canvas size that the page's style gives it. Not high
        // density: the drawing buffer's size is ours (FitCanvas), not the screen's full ratio.
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   kReferenceWidth / 2, kReferenceHeight / 2,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        webgl_ = emscripten_webgl_get_current_context();
        FitCanvas();
        return true;
    }

    bool es() const override { return true; }
    bool isWindow() const override { return true; }
    void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    // The browser shows the canvas after each frame callback.
    void Swap() override {}
    // Frames come from the browser's frame callback, at the display's rate.
    bool vsync() const override { return true; }
    void DrawableSize(int& w, int& h) const override {
        w = width_;
        h = height_;
    }
    float PixelRatio() const override { return ratio_; }
    float PixelRatioAt(GraphicsLevel level) const override {
        const double screenRatio = std::max(1.0, emscripten_get_device_pixel_ratio());
        return static_cast<float>(std::min<double>(screenRatio, PixelRatioCap(level)));
    }
    bool lost() const override { return webgl_ && emscripten_is_webgl_context_lost(webgl_); }
    std::string rendererName() const override {
        char* name = la_unmasked_renderer();
        std::string s = name ? name : "";
        std::free(name);
        return s;
    }
    bool PumpEvents(const std::function<void(const SDL_Event&)>& forward) override {
        // Before the events: a tap in them is mapped on the canvas as it is drawn this frame.
        FitCanvas();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (forward) forward(e);
        // A page is never closed from inside: it is simply gone.
        return true;
    }

  private:
    // Sizes the drawing buffer by the canvas's CSS size and the capped pixel ratio, every
    // frame: the page's layout, the screen's ratio and the level in use may all change, and
    // SDL sets a size of its own on every resize of the page.
    void FitCanvas() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        if (cssW < 1 || cssH < 1) cssW = kReferenceWidth / 2, cssH = kReferenceHeight / 2;
        const RenderModule* render = RenderModule::Active();
        const GraphicsLevel level = render ? render->graphicsLevelInUse() : GraphicsLevel::LOW;
        ratio_ = PixelRatioAt(level);
        const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio_)));
        const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio_)));
        int cw = 0, ch = 0;
        emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
        if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        Screen::SetSize(w, h);
        Log::Info("Render: WebGL 2 canvas of {} x {} pixels ({:.2f} a CSS pixel, {})", w, h, ratio_,
                  GraphicsLevelName(level));
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE webgl_ = 0;
    bool videoStarted_ = false;
    int width_ = 0, height_ = 0;
    float ratio_ = 1;
};

}  // namespace

std::unique_ptr<GlContext> GlContext::OpenWindow(const std::string& title, std::string& error) {
    auto c = std::make_unique<CanvasContext>();
    if (!c->Open(title, error)) return nullptr;
    return c;
}

std::unique_ptr<GlContext> GlContext::CreateOffscreen(bool /*gles*/, std::string& error) {
    error = "the browser draws only on its canvas";
    return nullptr;
}

bool SdlDisplayAvailable() {
    return true;
}
