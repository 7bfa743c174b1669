#pragma once

// Engine-facing: the program and tests set up rendering here. Game code uses the components
// (MeshRenderer, TextMesh, Light, Camera) and ScreenCapture instead.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/render/frame_costs.h"
#include "engine/render/graphics_quality.h"
#include "engine/render/overlay.h"
#include "engine/render/render_stats.h"

union SDL_Event;
class GlContext;
class GlRenderer;

/// What the run drew with, for its report.
struct GraphicsSummary {
    std::string setting;   // "Auto", "Low", "Medium", "High"
    std::string level;     // the level last in use: "Low", "Medium" or "High"
    std::string renderer;  // the GL renderer string; empty before anything was drawn
    int samples = 0;
    float renderScale = 1;
    int changes = 0;  // steps Auto (or Low's render scale) took
    /// Window frames from the start of the frame to its picture shown, waits excluded.
    FrameCosts frameCostMs;
};

/// Draws the frame in step 8: every camera's view, then the screen overlay (UI canvases).
/// In a window it draws every frame; offscreen it draws only the frames a screenshot needs
/// (unless told to draw every frame), so headless runs stay cheap.
class RenderModule : public EngineModule {
  public:
    enum class Mode { WINDOW, OFFSCREEN };
    struct Options {
        /// Offscreen: draw every frame, not only those a screenshot needs (benchmarks).
        bool everyFrame = false;
        /// Offscreen: an OpenGL ES 3.0 context instead of desktop GL 3.3 core.
        bool gles = false;
        /// Samples and render scale to hold, in place of what the graphics level picks (tests,
        /// benchmarks).
        std::optional<RenderQuality> quality;
        std::string title = "Lyric Arcade";
    };

    /// WINDOW opens the window at once and falls back to OFFSCREEN (with one log line) when
    /// it cannot. OFFSCREEN makes its context when it first needs one.
    explicit RenderModule(Mode mode, Options options);
    explicit RenderModule(Mode mode) : RenderModule(mode, Options{}) {}
    ~RenderModule() override;
    RenderModule(const RenderModule&) = delete;
    RenderModule& operator=(const RenderModule&) = delete;

    /// True when a window can be opened (a real display, not SDL's offscreen driver).
    static bool DisplayAvailable();
    /// The running render module, or null.
    static RenderModule* Active() { return active_; }

    bool windowed() const;
    /// Makes the context if needed; false (logged once) when there is none to draw with.
    bool Ready();

    void BeginFrame() override;
    void Render() override;
    /// Draws the current state now, outside the frame (a last screenshot after the loop).
    void RenderNow();
    /// Shows the drawn frame in the window (waits for vsync); nothing offscreen.
    void Present();
    /// Window: handles pending window events and hands each to `forward` (input). False once
    /// the window has been closed.
    bool PumpEvents(const std::function<void(const SDL_Event&)>& forward);
    /// Fills the screen overlay before each drawn frame.
    void SetOverlay(std::function<void(OverlayBatch&)> build) {
        overlayBuilder_ = std::move(build);
    }

    /// The "Graphics" setting to draw by (Auto until told). In a window, Auto and Low adjust
    /// the quality to the frame times; offscreen frames are drawn only for pictures, so Auto
    /// draws them at High.
    void SetGraphicsLevel(GraphicsLevel level);
    GraphicsLevel graphicsLevel() const { return governor_.level(); }
    /// Low, Medium or High: the level whose quality the frames are drawn at now.
    GraphicsLevel graphicsLevelInUse() const { return governor_.levelInUse(); }
    GraphicsSummary graphicsSummary() const;

    /// The last drawn frame's figures.
    const RenderStats& stats() const { return stats_; }
    /// Wall time of the last `Render` call in milliseconds (0 when it drew nothing).
    double lastRenderMs() const { return lastRenderMs_; }
    /// Frames drawn so far.
    uint64_t framesDrawn() const { return framesDrawn_; }
    /// The last drawn frame, RGBA with rows from the bottom up (tests).
    std::vector<uint8_t> ReadPixels();
    /// Waits until the GPU has finished the submitted work (benchmarks).
    void Finish();

  private:
    static inline RenderModule* active_ = nullptr;
    Mode mode_;
    Options options_;
    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlRenderer> renderer_;
    bool failed_ = false;
    std::function<void(OverlayBatch&)> overlayBuilder_;
    OverlayBatch overlay_;
    RenderStats stats_;
    double lastRenderMs_ = 0;
    uint64_t framesDrawn_ = 0;
    std::chrono::steady_clock::time_point lastPresent_;
    /// When the context was lost (its epoch while it is not).
    std::chrono::steady_clock::time_point lostAt_;
    std::chrono::steady_clock::time_point frameBegin_, lastFrameBegin_;
    std::chrono::steady_clock::time_point renderBegin_, renderEnd_;
    QualityGovernor governor_{GraphicsLevel::AUTO, false};
    std::string rendererName_;
    bool software_ = false;  // the renderer is a software rasteriser
    FrameCosts frameCosts_;
    /// Kinds of frame the level may step to that were not drawn yet (see `RenderNow`).
    std::vector<RenderQuality> prewarm_;
    void ApplyLevel(GraphicsLevel level);
    RenderQuality QualityToDraw() const;
    void NoteFrameCost(double ms);
    void LogSlowFrame(double costMs, std::chrono::steady_clock::time_point swapBegin,
                      std::chrono::steady_clock::time_point swapEnd) const;
};
