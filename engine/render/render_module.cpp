#include "engine/render/render_module.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/log.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"

RenderModule::RenderModule(Mode mode, Options options) : mode_(mode), options_(std::move(options)) {
    active_ = this;
    if (mode_ != Mode::WINDOW) return;
    std::string error;
    context_ = GlContext::OpenWindow(options_.title, error);
    if (!context_) {
        Log::Warning("Render: cannot open a window ({}); rendering offscreen", error);
        mode_ = Mode::OFFSCREEN;
        return;
    }
    Ready();
}

RenderModule::~RenderModule() {
    if (context_) context_->MakeCurrent();
    renderer_.reset();
    context_.reset();
    if (active_ == this) active_ = nullptr;
}

bool RenderModule::DisplayAvailable() {
    return SdlDisplayAvailable();
}

bool RenderModule::windowed() const {
    return mode_ == Mode::WINDOW;
}

bool RenderModule::Ready() {
    if (context_ && context_->lost()) {
        // Everything the renderer made went with the context; deleting it is a no-op there.
        if (renderer_) lostAt_ = std::chrono::steady_clock::now();
        renderer_.reset();
        return false;
    }
    if (renderer_ && renderer_->ok()) return true;
    if (failed_) return false;
    std::string error;
    if (!context_) context_ = GlContext::CreateOffscreen(options_.gles, error);
    if (!context_) {
        Log::Error("Render: no offscreen GL context: {}", error);
        failed_ = true;
        return false;
    }
    context_->MakeCurrent();
    renderer_ = std::make_unique<GlRenderer>(context_->es());
    if (!renderer_->ok()) {
        Log::Error("Render: {}", renderer_->error());
        failed_ = true;
        return false;
    }
    if (lostAt_.time_since_epoch().count()) {
        // The level in use is kept: the same GL is back.
        const std::chrono::duration<double> away = std::chrono::steady_clock::now() - lostAt_;
        lostAt_ = {};
        Log::Info(
            "Render: the graphics context was lost and is back after {:.1f} s; shaders, "
            "buffers and textures made again",
            away.count());
        return true;
    }
    rendererName_ = context_->rendererName();
    if (rendererName_.empty()) rendererName_ = renderer_->rendererName();
    ApplyLevel(governor_.level());
    return true;
}

void RenderModule::ApplyLevel(GraphicsLevel level) {
    // Only a window measures its frames; a software rasteriser there starts Auto at Low.
    software_ = IsSoftwareRenderer(rendererName_);
    governor_ = QualityGovernor(level, windowed() && software_);
    if (context_) {
        const double low = context_->PixelRatioAt(GraphicsLevel::LOW);
        for (GraphicsLevel l : {GraphicsLevel::MEDIUM, GraphicsLevel::HIGH}) {
            const double ratio = context_->PixelRatioAt(l) / low;
            governor_.SetPixelsAt(l, ratio * ratio);
        }
    }
    // One frame of each other kind the level may step to (multisampled by each count, or
    // scaled): the first frame of a kind costs a software rasteriser 50-250 ms of compiling
    // code for that framebuffer, a hitch better taken at the start than in the middle of a game.
    prewarm_.clear();
    if (!windowed() || options_.quality) return;
    auto kind = [](RenderQuality q) { return std::make_pair(q.samples, q.scale < 1); };
    for (RenderQuality q : governor_.reachable())
        if (kind(q) != kind(governor_.quality()) &&
            std::none_of(prewarm_.begin(), prewarm_.end(),
                         [&](RenderQuality p) { return kind(p) == kind(q); }))
            prewarm_.push_back(q);
}

RenderQuality RenderModule::QualityToDraw() const {
    if (options_.quality) return *options_.quality;
    RenderQuality q = governor_.quality();
    // Without multisampling (Low) the scene is drawn at no more than this many pixels per
    // window unit: a phone's screen of 3 would otherwise draw 9 times the pixels of 1 (the
    // browser's canvas, a high-density display), while the UI stays at full resolution.
    constexpr float kLowPixelRatio = 1.5f;
    if (q.samples == 0 && context_)
        q.scale *= std::min(1.0f, kLowPixelRatio / std::max(1.0f, context_->PixelRatio()));
    return q;
}

void RenderModule::SetGraphicsLevel(GraphicsLevel level) {
    ApplyLevel(level);
    Log::Info("Graphics: {} ({}{})", GraphicsLevelName(level),
              GraphicsLevelName(governor_.levelInUse()),
              rendererName_.empty() ? "" : ", on " + rendererName_);
}

GraphicsSummary RenderModule::graphicsSummary() const {
    GraphicsSummary g;
    g.setting = GraphicsLevelName(governor_.level());
    g.level = GraphicsLevelName(governor_.levelInUse());
    g.renderer = rendererName_;
    const RenderQuality q = renderer_ ? renderer_->qualityDrawn() : governor_.quality();
    g.samples = q.samples;
    g.renderScale = q.scale;
    g.changes = governor_.changes();
    g.frameCostMs = frameCosts_;
    return g;
}

void RenderModule::BeginFrame() {
    lastFrameBegin_ = frameBegin_;
    frameBegin_ = std::chrono::steady_clock::now();
}

void RenderModule::NoteFrameCost(double ms) {
    frameCosts_.Add(ms);
    if (options_.quality || !governor_.AddFrame(ms) || !renderer_) return;
    const RenderQuality q = governor_.quality();
    Log::Info("Graphics: {} steps to {} ({}x, render scale {:.2f})",
              GraphicsLevelName(governor_.level()), GraphicsLevelName(governor_.levelInUse()),
              q.samples, q.scale);
}

void RenderModule::Render() {
    lastRenderMs_ = 0;
    bool needed = mode_ == Mode::WINDOW || options_.everyFrame || ScreenCapture::HasPending();
    if (!needed) return;
    renderBegin_ = std::chrono::steady_clock::now();
    RenderNow();
    renderEnd_ = std::chrono::steady_clock::now();
    lastRenderMs_ = std::chrono::duration<double, std::milli>(renderEnd_ - renderBegin_).count();
}

void RenderModule::RenderNow() {
    if (!Ready()) {
        for (const std::string& path : ScreenCapture::TakePending())
            Log::Error("Screenshot: nothing to draw with; \"{}\" was not written", path);
        return;
    }
    context_->MakeCurrent();
    overlay_.Clear();
    if (overlayBuilder_) overlayBuilder_(overlay_);
    if (!prewarm_.empty() && framesDrawn_ > 0) {
        // This frame drawn small in one kind still to come, one kind a frame after the first:
        // drawn before the frame itself, which covers the whole window again.
        constexpr int kPrewarmSize = 16;
        RenderStats ignored;
        renderer_->SetQuality(prewarm_.back());
        prewarm_.pop_back();
        renderer_->Draw(kPrewarmSize, kPrewarmSize, &overlay_, ignored, context_->isWindow());
    }
    renderer_->SetQuality(QualityToDraw());
    renderer_->Draw(Screen::width(), Screen::height(), &overlay_, stats_, context_->isWindow());
    if (!renderer_->ok()) {
        Log::Error("Render: {}", renderer_->error());
        failed_ = true;
        return;
    }
    ++framesDrawn_;
    std::vector<std::string> shots = ScreenCapture::TakePending();
    if (!shots.empty()) {
        std::vector<uint8_t> px = renderer_->ReadPixels();
        for (const std::string& path : shots)
            if (ScreenCapture::WritePng(path, Screen::width(), Screen::height(), px))
                Log::Info("Screenshot: wrote \"{}\"", path);
    }
}

void RenderModule::Present() {
    if (!context_ || !context_->isWindow() || !renderer_ || !renderer_->ok()) return;
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    // With vsync a software rasteriser's work would hide in the swap's wait for the display
    // (a browser's in another process altogether), and Auto would take a level dearer than
    // the frame can pay for as cheap: the frame waits for its picture before the swap.
    if (context_->vsync() && software_) renderer_->Finish();
    const auto swapBegin = Clock::now();
    context_->Swap();
    const auto swapEnd = Clock::now();
    if (context_->vsync()) {
        // The swap waits for the display: the frame's cost is its work before the swap, or
        // the whole interval when it missed the display's refresh.
        const double interval = lastFrameBegin_.time_since_epoch().count()
                                    ? Ms(frameBegin_ - lastFrameBegin_).count()
                                    : 0;
        const double work = Ms(swapBegin - frameBegin_).count();
        const double cost = interval > QualityGovernor::kBudgetMs * 1.25 ? interval : work;
        NoteFrameCost(cost);
        LogSlowFrame(cost, swapBegin, swapEnd);
        return;
    }
    // A swap without vsync returns when the picture is out, the rasteriser's work included.
    const double cost = Ms(swapEnd - frameBegin_).count();
    NoteFrameCost(cost);
    LogSlowFrame(cost, swapBegin, swapEnd);
    // Without vsync the loop would spin as fast as it can; hold it near the display's rate.
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto now = Clock::now();
    if (now - lastPresent_ < kFrame) std::this_thread::sleep_for(kFrame - (now - lastPresent_));
    lastPresent_ = Clock::now();
}

void RenderModule::LogSlowFrame(double costMs, std::chrono::steady_clock::time_point swapBegin,
                                std::chrono::steady_clock::time_point swapEnd) const {
    // Frames over the longest a frame should take, split into the frame's parts: the game's
    // update (everything before drawing), submitting the draws, what follows them (destroyed
    // objects, a scene load) and the swap (the rasteriser finishing the picture).
    constexpr double kSlowMs = 25;
    if (costMs <= kSlowMs || renderBegin_ < frameBegin_) return;
    using Ms = std::chrono::duration<double, std::milli>;
    Log::Debug(
        "Render: slow frame {}: {:.1f} ms (update {:.1f}, draw {:.1f}, after {:.1f}, swap "
        "{:.1f}); {} draws, {} mesh and {} texture uploads{}",
        framesDrawn_, costMs, Ms(renderBegin_ - frameBegin_).count(),
        Ms(renderEnd_ - renderBegin_).count(), Ms(swapBegin - renderEnd_).count(),
        Ms(swapEnd - swapBegin).count(), stats_.drawCalls, stats_.meshUploads,
        stats_.textureUploads, stats_.targetsMade ? ", framebuffers made" : "");
}

bool RenderModule::PumpEvents(const std::function<void(const SDL_Event&)>& forward) {
    return context_ ? context_->PumpEvents(forward) : true;
}

std::vector<uint8_t> RenderModule::ReadPixels() {
    if (!renderer_ || !renderer_->ok()) return {};
    context_->MakeCurrent();
    return renderer_->ReadPixels();
}

void RenderModule::Finish() {
    if (renderer_ && renderer_->ok()) renderer_->Finish();
}
