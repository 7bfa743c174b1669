// The browser's GL context: WebGL 2 on the page's canvas, through SDL. The page sizes the
// canvas (portrait, at the game's aspect); SDL follows its size and the screen's pixel ratio.
#include <SDL.h>

#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/screen.h"

namespace {

constexpr int kReferenceWidth = 750;
constexpr int kReferenceHeight = 1334;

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
        // Resizable: SDL then takes the canvas size that the page's style gives it.
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             kReferenceWidth / 2, kReferenceHeight / 2,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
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
        int w = 0, h = 0;
        DrawableSize(w, h);
        Screen::SetSize(w, h);
        Log::Info("Render: WebGL 2 canvas of {} x {} pixels", w, h);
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
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    }
    float PixelRatio() const override {
        int w = 0, h = 0, units = 0, unused = 0;
        DrawableSize(w, h);
        SDL_GetWindowSize(window_, &units, &unused);
        return units > 0 && w > 0 ? float(w) / float(units) : 1.0f;
    }
    bool PumpEvents(const std::function<void(const SDL_Event&)>& forward) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                int w = 0, h = 0;
                DrawableSize(w, h);
                if (w > 0 && h > 0) Screen::SetSize(w, h);
            }
            if (forward) forward(e);
        }
        // A page is never closed from inside: it is simply gone.
        return true;
    }

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool videoStarted_ = false;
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
