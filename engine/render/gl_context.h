#pragma once

// Engine-internal: where the renderer's GL context comes from. Game code never sees this.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/graphics_quality.h"

union SDL_Event;

/// A current GL context: a window's (SDL) or an offscreen one (EGL, no display needed).
class GlContext {
  public:
    virtual ~GlContext() = default;

    /// A resizable window of portrait reference aspect fitted to the display, with vsync.
    /// Null, with `error` set, when no window or context can be made.
    static std::unique_ptr<GlContext> OpenWindow(const std::string& title, std::string& error);
    /// A context with no surface (EGL on Mesa's surfaceless platform, falling back to the
    /// default EGL display); `gles` asks for OpenGL ES 3.0 instead of desktop GL 3.3 core.
    static std::unique_ptr<GlContext> CreateOffscreen(bool gles, std::string& error);

    /// True for an OpenGL ES context (shaders get the ES version line).
    virtual bool es() const = 0;
    virtual bool isWindow() const { return false; }
    virtual void MakeCurrent() = 0;
    /// Shows the default framebuffer (window only).
    virtual void Swap() {}
    /// Whether `Swap` waits for the display's refresh.
    virtual bool vsync() const { return false; }
    /// Window only: handles the pending SDL events (resizes update `Screen`) and hands each
    /// to `forward`. False once the window has been closed.
    virtual bool PumpEvents(const std::function<void(const SDL_Event&)>& /*forward*/) {
        return true;
    }
    /// Drawable size in pixels (window only; offscreen contexts have none).
    virtual void DrawableSize(int& width, int& height) const { width = height = 0; }
    /// Drawable pixels per window unit across (the display's density; 1 offscreen).
    virtual float PixelRatio() const { return 1; }
    /// The pixel ratio the drawable has while `level` is in use: the browser's canvas is sized
    /// by the level; elsewhere it is the display's.
    virtual float PixelRatioAt(GraphicsLevel) const { return PixelRatio(); }
    /// True while the context is lost (a browser's WebGL context, taken back by the browser
    /// until it restores it): nothing made with it is left, and nothing can be drawn.
    virtual bool lost() const { return false; }
    /// The GL's own renderer name where the GL's renderer string hides it (a browser's
    /// WebGL); empty when that string says it.
    virtual std::string rendererName() const { return {}; }
};

/// True when SDL finds a real display (not its offscreen or dummy driver).
bool SdlDisplayAvailable();
