/*
 * Provides GL contexts in two forms: one tied to a resizable SDL window, one made through EGL with
 * no surface at all. The static factories build the object and then run its fallible setup; on
 * failure they return null with the reason in `error`, and the destructor releases whatever was
 * already acquired. On success the new context is current on the calling thread. The window form
 * also feeds the outside world in, passing size changes to Screen and focus changes to AppFocus
 * while it pumps events.
 */
#include "engine/render/gl_context.h"

#include <SDL.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/platform/app_focus.h"
#include "engine/render/screen.h"

namespace {

constexpr int kReferenceWidth = 750;
constexpr int kReferenceHeight = 1334;

// Needs the video subsystem running, since SDL has no current driver before that. The offscreen
// and dummy drivers start without a screen, so a successful start alone proves no display.
bool RealDriver() {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0 &&
           SDL_GetNumVideoDisplays() > 0;
}

class SdlWindowContext : public GlContext {
  public:
    // Undoes Open in reverse order. The guards let it follow an Open that stopped halfway.
    ~SdlWindowContext() override {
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
        if (!RealDriver()) {
            error = "no display";
            return false;
        }
        // Fit the portrait reference into the usable area of the first display.
        SDL_Rect usable{0, 0, kReferenceWidth, kReferenceHeight};
        SDL_GetDisplayUsableBounds(0, &usable);
        // Takes nine tenths of the usable height, then narrows to match: 1920 by 1080 gives h =
        // 972 and w = 546. If that is too wide, the width leads instead: 500 by 1080 gives 450 by
        // 800.
        int h = std::min(kReferenceHeight, usable.h * 9 / 10);
        int w = h * kReferenceWidth / kReferenceHeight;
        if (w > usable.w) {
            w = usable.w * 9 / 10;
            h = w * kReferenceHeight / kReferenceWidth;
        }
        // The minimum keeps the portrait shape, as 150 * 1334 / 750 is about 267.
        w = std::max(w, 150);
        h = std::max(h, 267);
        // Depth: without multisampling or a render scale the scene draws straight into the
        // window's framebuffer.
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Has to be set before the window is created, because SDL picks the window's pixel format
        // from these attributes.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window_ =
            SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = SDL_GetError();
            return false;
        }
        // Tries desktop GL 3.3 core first, then GLES 3.0 on the same window. es_ records which one
        // succeeded.
        for (bool gles : {false, true}) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                                gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
            context_ = SDL_GL_CreateContext(window_);
            if (context_) {
                es_ = gles;
                break;
            }
        }
        if (!context_) {
            error = SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        // The swap interval belongs to the current context, so this must follow
        // SDL_GL_MakeCurrent.
        vsync_ = SDL_GL_SetSwapInterval(1) == 0;
        if (!vsync_) Log::Info("Render: vsync is not available; frames are paced at 60 a second");
        int dw = 0, dh = 0;
        DrawableSize(dw, dh);
        Screen::SetSize(dw, dh);
        return true;
    }

    bool es() const override { return es_; }
    bool isWindow() const override { return true; }
    void MakeCurrent() override { SDL_GL_MakeCurrent(window_, context_); }
    void Swap() override { SDL_GL_SwapWindow(window_); }
    bool vsync() const override { return vsync_; }
    void DrawableSize(int& w, int& h) const override {
        SDL_GL_GetDrawableSize(window_, &w, &h);
        if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    }
    // Pixels per window unit: a drawable 1500 wide in a window 750 wide gives 2. A zero width
    // gives 1, which avoids the division.
    float PixelRatio() const override {
        int w = 0, h = 0, units = 0, unused = 0;
        DrawableSize(w, h);
        SDL_GetWindowSize(window_, &units, &unused);
        return units > 0 && w > 0 ? float(w) / float(units) : 1.0f;
    }
    // Empties the queue even after a close request, so no event is left behind. Returns false once
    // the window should close. `forward` may be empty; it gets each event after the handling here,
    // so it already sees the new size and focus.
    bool PumpEvents(const std::function<void(const SDL_Event&)>& forward) override {
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) open = false;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
            if (e.type == SDL_WINDOWEVENT) NoteFocus(e.window.event);
            if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                              e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                int w = 0, h = 0;
                DrawableSize(w, h);
                // An empty size is not passed on, so Screen keeps the last usable one.
                if (w > 0 && h > 0) Screen::SetSize(w, h);
            }
            if (forward) forward(e);
        }
        return open;
    }

  private:
    // Minimised, hidden or left for another window, the game is out of the player's hands.
    static void NoteFocus(uint8_t event) {
        switch (event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                AppFocus::Set(false);
                break;
            // Only regained focus sets it back to true; a window merely shown or restored changes
            // nothing until then.
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                AppFocus::Set(true);
                break;
            default:
                break;
        }
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool es_ = false;
    bool videoStarted_ = false;
    bool vsync_ = false;
};

class EglContext : public GlContext {
  public:
    // The display stays initialised: EGL shares one per process among all its contexts, and
    // unloading the driver on every context would cost a reload on the next.
    ~EglContext() override {
        if (display_ == EGL_NO_DISPLAY) return;
        // Released first, because EGL puts off destroying a context for as long as it is current.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    }

    bool Create(bool gles, std::string& error) {
        // Asked without a display, this queries client extensions, which is possible before any
        // display exists. The surfaceless platform needs no window system; the default display is
        // the fallback.
        if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
            display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY,
                                                nullptr);
        if (display_ == EGL_NO_DISPLAY) display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        EGLint major = 0, minor = 0;
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, &major, &minor)) {
            error = "no EGL display (install Mesa's EGL: libegl-mesa0, libgl1-mesa-dri)";
            // Makes the destructor return early, as there is nothing initialised to release.
            display_ = EGL_NO_DISPLAY;
            return false;
        }
        // Required because the context is made current with EGL_NO_SURFACE. There is then no
        // default framebuffer, so drawing has to go to framebuffer objects.
        if (!epoxy_has_egl_extension(display_, "EGL_KHR_surfaceless_context")) {
            error = "the EGL display cannot render without a surface";
            return false;
        }
        EGLConfig config = nullptr;
        // With either extension the null config is valid for eglCreateContext; without them a real
        // one must be chosen for the requested API.
        if (!epoxy_has_egl_extension(display_, "EGL_KHR_no_config_context") &&
            !epoxy_has_egl_extension(display_, "EGL_MESA_configless_context")) {
            const EGLint want[] = {EGL_RENDERABLE_TYPE, gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                   EGL_NONE};
            EGLint n = 0;
            if (!eglChooseConfig(display_, want, &config, 1, &n) || n < 1) {
                error = "no EGL configuration for GL rendering";
                return false;
            }
        }
        if (gles) {
            // eglCreateContext makes a context for the API bound at that moment, so the binding
            // has to come first.
            eglBindAPI(EGL_OPENGL_ES_API);
            const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0,
                                    EGL_NONE};
            context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attrs);
        } else {
            eglBindAPI(EGL_OPENGL_API);
            const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    3,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    3,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                    EGL_NONE};
            context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, attrs);
        }
        if (context_ == EGL_NO_CONTEXT) {
            error = "EGL could not create a GL context";
            return false;
        }
        es_ = gles;
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            error = "EGL could not make the context current";
            return false;
        }
        return true;
    }

    bool es() const override { return es_; }
    void MakeCurrent() override {
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    bool es_ = false;
};

}  // namespace

std::unique_ptr<GlContext> GlContext::OpenWindow(const std::string& title, std::string& error) {
    auto c = std::make_unique<SdlWindowContext>();
    if (!c->Open(title, error)) return nullptr;
    return c;
}

std::unique_ptr<GlContext> GlContext::CreateOffscreen(bool gles, std::string& error) {
    auto c = std::make_unique<EglContext>();
    if (!c->Create(gles, error)) return nullptr;
    return c;
}

bool SdlDisplayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool real = RealDriver();
    // SDL counts subsystem starts, so this balances the one above and leaves video running if
    // something else had started it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}
