// lyric-arcade: the program. Parses the command line, sets up the platform services, runs
// the frame loop (headless: fixed 1/60 s frames) and writes the report.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "app/modules.h"
#include "app/options.h"
#include "app/report.h"
#include "app/state_hash.h"
#include "content/content.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_settings.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/disk_sync.h"
#include "engine/platform/files.h"
#include "engine/platform/settings_store.h"
#include "engine/render/render_module.h"
#include "engine/render/screen_capture.h"
#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"
#endif

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

constexpr double kHeadlessFrame = 1.0 / 60.0;

struct Limits {
    std::optional<long> frames;
    std::optional<double> seconds;
    bool Reached(long frames_, double seconds_) const {
        if (frames && frames_ >= *frames) return true;
        if (seconds && seconds_ + 1e-9 >= *seconds) return true;
        return false;
    }
};

// Opening a FIFO for writing waits for a reader, for good when there is none.
bool NobodyReadsFifo(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENXIO;
    ::close(fd);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    std::optional<Options> parsed = ParseOptions(argc, argv, error);
    if (!parsed) {
        std::fprintf(stderr, "lyric-arcade: %s\n", error.c_str());
        return 2;
    }
    const Options& opt = *parsed;
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
#ifdef __EMSCRIPTEN__
    PrepareBrowser();
#endif
    Log::SetEchoDebug(opt.verbose);
    // A log file that cannot be opened is reported, the run goes on without it and ends with
    // exit status 1, as an unwritable report or screenshot does.
    bool outputFailed = false;
    if (!opt.log.empty()) {
        Files::CreateFolder(std::filesystem::path(opt.log).parent_path().string());
        if (!NobodyReadsFifo(opt.log)) {
            if (!Log::OpenFile(opt.log)) outputFailed = true;
        } else {
            Log::Error("Log: nobody reads the FIFO \"{}\"; the run goes on without a log file",
                       opt.log);
            outputFailed = true;
        }
    }

    DataFolder::Set(opt.dataDir.empty() ? DataFolder::DefaultPath() : opt.dataDir);
    SettingsStore::Load();
    const uint32_t seed = opt.seed ? *opt.seed : static_cast<uint32_t>(std::time(nullptr));
    Random::InitState(seed);

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    content::RegisterScenes();
    Engine engine;
    bool headless = opt.headless;
    AddEngineModules(engine, opt, headless);
    Limits limits{opt.frames, opt.seconds};
    bool autoplay = opt.autoplay;
    // Asked for a window but none could open: nobody can play, so the bot plays for a while.
    if (headless && !opt.headless && !autoplay) {
        Log::Warning("no display: running the headless autoplay instead");
        autoplay = true;
        if (!limits.frames && !limits.seconds) limits.seconds = 60.0;
    }
    // Seeded and headless runs repeat: the wall clock that games reseed from starts at the seed.
    if (headless || opt.seed) Time::PinWallClock(seed);
    // The bot reads each frame's sampled input state, so it comes after the input module.
    if (autoplay) content::StartAutoplay(engine);
    std::string first = opt.scene.empty() ? content::FirstScene() : opt.scene;
    if (!engine.LoadFirstScene(first)) {
        std::string known;
        for (const std::string& n : SceneManager::RegisteredNames())
            known += " " + n;
        std::fprintf(stderr, "lyric-arcade: no scene named \"%s\"; scenes:%s\n", first.c_str(),
                     known.c_str());
        return 2;
    }

    RunReport report;
    using Clock = std::chrono::steady_clock;
    RenderModule* render = engine.GetModule<RenderModule>();
#ifdef __EMSCRIPTEN__
    RunInBrowser(engine, render);
#endif
    const bool windowed = !headless && render && render->windowed();
    bool shotRequested = false;
    auto last = Clock::now();
    while (!stopRequested && !limits.Reached(report.frames, Time::unscaledTimeAsDouble)) {
        double delta = kHeadlessFrame;
        if (windowed) {
            // Window mode: real frame times, and the window's events feed the input module.
            if (!render->PumpEvents([](const SDL_Event& e) { FeedSdlInputEvent(e); })) break;
            auto now = Clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        // The frame that will be the last one draws the screenshot.
        if (!opt.screenshot.empty() && !shotRequested &&
            limits.Reached(report.frames + 1, Time::unscaledTimeAsDouble + delta)) {
            ScreenCapture::CaptureScreenshot(opt.screenshot);
            shotRequested = true;
        }
        auto begin = Clock::now();
        engine.RunFrame(delta);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        // Headless frame costs leave out drawing, which only screenshots need.
        if (headless && render) ms = std::max(0.0, ms - render->lastRenderMs());
        // The first frame builds the first scene; the cold start figures cover it.
        if (report.frames > 0) report.frameMs.Add(ms);
        ++report.frames;
        if (report.frames > 1) NoteFrame(report, ms, Time::unscaledTimeAsDouble);
        if (windowed) render->Present();
    }
    // Stopped early (window closed, signal) or no frame ran: draw what is there now.
    if (!opt.screenshot.empty() && !shotRequested && render) {
        ScreenCapture::CaptureScreenshot(opt.screenshot);
        render->RenderNow();
    }

    report.scene = SceneManager::GetActiveScene().name;
    report.seconds = Time::unscaledTimeAsDouble;
    content::FillReport(report.values);
    report.stateHash = StateHash(engine);
    // Audio frames mixed, in seconds: equals `seconds` when headless audio timing is exact.
    report.values["dspSeconds"] = AudioSettings::dspTime();
    if (const AudioModule* audio = engine.GetModule<AudioModule>())
        report.audioUnderruns = audio->underruns();
    report.peakRssKb = PeakRssKb();
    // The run's last saves are flushed to the disk before the report says how it went; a flush
    // that fails here is one of its log errors. (The flushes also finish at any normal exit.)
    DiskSync::Flush();
    report.logErrors = Log::ErrorCount();
    if (!opt.report.empty()) {
        Files::CreateFolder(std::filesystem::path(opt.report).parent_path().string());
        if (!WriteReport(report, opt.report)) outputFailed = true;
    }
    if (ScreenCapture::failedWrites() > 0) outputFailed = true;
    return outputFailed ? 1 : 0;
}
