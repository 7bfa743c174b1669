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

#include "app/add_song_command.h"
#include "app/analyse_command.h"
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
#include "game/music/music_randomizer.h"
#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"
#endif

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void OnSignal(int) {
    stopRequested = 1;
}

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

// A log file that cannot be opened is reported, the run goes on without it and ends with
// exit status 1, as an unwritable report or screenshot does. False when that happened.
bool OpenLogFile(const std::string& path) {
    if (path.empty()) return true;
    Files::CreateFolder(std::filesystem::path(path).parent_path().string());
    if (NobodyReadsFifo(path)) {
        Log::Error("Log: nobody reads the FIFO \"{}\"; the run goes on without a log file", path);
        return false;
    }
    return Log::OpenFile(path);
}

/// The data folder, the settings store and the shared random generator; returns the seed.
uint32_t SetUpPlatform(const Options& opt) {
    DataFolder::Set(opt.dataDir.empty() ? DataFolder::DefaultPath() : opt.dataDir);
    SettingsStore::Load();
    const uint32_t seed = opt.seed ? *opt.seed : static_cast<uint32_t>(std::time(nullptr));
    Random::InitState(seed);
    return seed;
}

void StopOnSignals() {
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);  // a closed terminal ends the run the same way
}

/// How the run goes: the command line's wishes, less what the machine could not give.
struct RunMode {
    bool headless = false;
    bool autoplay = false;
    Limits limits;
    /// A headless frame's fixed real step (`--fps`); a window takes real frame times.
    double headlessFrame = 1.0 / 60;
};

/// The engine's modules, the clock games reseed from, and the bot when it plays.
RunMode SetUpEngine(Engine& engine, const Options& opt, uint32_t seed) {
    RunMode run;
    run.headless = opt.headless;
    AddEngineModules(engine, opt, run.headless);
    run.limits = {opt.frames, opt.seconds};
    run.headlessFrame = 1.0 / opt.fps;
    run.autoplay = opt.autoplay;
    // Asked for a window but none could open: nobody can play, so the bot plays for a while.
    if (run.headless && !opt.headless && !run.autoplay) {
        Log::Warning("no display: running the headless autoplay instead");
        run.autoplay = true;
        if (!run.limits.frames && !run.limits.seconds) run.limits.seconds = 60.0;
    }
    // Seeded and headless runs repeat: the wall clock that games reseed from starts at the seed.
    if (run.headless || opt.seed) Time::PinWallClock(seed);
    // The bot reads each frame's sampled input state, so it comes after the input module.
    if (run.autoplay) content::StartAutoplay(engine);
    return run;
}

/// The scene asked for, or the first one; an unknown name is told with the scenes there are.
bool LoadFirstScene(Engine& engine, const std::string& scene) {
    std::string first = scene.empty() ? content::FirstScene() : scene;
    if (engine.LoadFirstScene(first)) return true;
    std::string known;
    for (const std::string& n : SceneManager::RegisteredNames())
        known += " " + n;
    std::fprintf(stderr, "lyric-arcade: no scene named \"%s\"; scenes:%s\n", first.c_str(),
                 known.c_str());
    return false;
}

/// The frame loop, until a limit, a signal or a closed window; counts the frames and their
/// times into `report`, and draws the screenshot (of the last frame when the loop got there).
void RunFrames(Engine& engine, const RunMode& run, const std::string& screenshot,
               RunReport& report) {
    using Clock = std::chrono::steady_clock;
    RenderModule* render = engine.GetModule<RenderModule>();
    const bool windowed = !run.headless && render && render->windowed();
    bool shotRequested = false;
    auto last = Clock::now();
    while (!stopRequested && !run.limits.Reached(report.frames, Time::unscaledTimeAsDouble)) {
        double delta = run.headlessFrame;
        if (windowed) {
            // Window mode: real frame times, and the window's events feed the input module.
            if (!render->PumpEvents([](const SDL_Event& e) { FeedSdlInputEvent(e); })) break;
            auto now = Clock::now();
            delta = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        // The frame that will be the last one draws the screenshot.
        if (!screenshot.empty() && !shotRequested &&
            run.limits.Reached(report.frames + 1, Time::unscaledTimeAsDouble + delta)) {
            ScreenCapture::CaptureScreenshot(screenshot);
            shotRequested = true;
        }
        auto begin = Clock::now();
        engine.RunFrame(delta);
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
        // Headless frame costs leave out drawing, which only screenshots need.
        if (run.headless && render) ms = std::max(0.0, ms - render->lastRenderMs());
        // The first frame builds the first scene; the cold start figures cover it.
        if (report.frames > 0) report.frameMs.Add(ms);
        ++report.frames;
        if (report.frames > 1) NoteFrame(report, ms, Time::unscaledTimeAsDouble);
        if (windowed) render->Present();
    }
    // Stopped early (window closed, signal) or no frame ran: draw what is there now.
    if (!screenshot.empty() && !shotRequested && render) {
        ScreenCapture::CaptureScreenshot(screenshot);
        render->RenderNow();
    }
}

/// What the run ended with: its scene, the game's figures, the state hash, audio and memory.
void SumUp(const Engine& engine, RunReport& report) {
    report.scene = SceneManager::GetActiveScene().name;
    report.seconds = Time::unscaledTimeAsDouble;
    content::FillReport(report.values);
    report.stateHash = StateHash(engine);
    // Audio frames mixed, in seconds: equals `seconds` when headless audio timing is exact.
    report.values["dspSeconds"] = AudioSettings::dspTime();
    if (const AudioModule* audio = engine.GetModule<AudioModule>())
        report.audioUnderruns = audio->underruns();
    if (const RenderModule* render = engine.GetModule<RenderModule>())
        report.graphics = render->graphicsSummary();
    report.peakRssKb = PeakRssKb();
    // The run's last saves are flushed to the disk before the report says how it went; a flush
    // that fails here is one of its log errors. (The flushes also finish at any normal exit.)
    DiskSync::Flush();
    report.logErrors = Log::ErrorCount();
}

/// The report file, if asked for; false when it or a screenshot could not be written.
bool WriteOutputs(const RunReport& report, const std::string& path) {
    bool written = true;
    if (!path.empty()) {
        Files::CreateFolder(std::filesystem::path(path).parent_path().string());
        if (!WriteReport(report, path)) written = false;
    }
    if (ScreenCapture::failedWrites() > 0 || Log::FileFailed()) written = false;
    return written;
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
    if (!opt.analyse.empty()) return RunAnalyseCommand(opt.analyse);
#ifdef __EMSCRIPTEN__
    PrepareBrowser();
#endif
    Log::SetEchoDebug(opt.verbose);
    bool outputFailed = !OpenLogFile(opt.log);
    const uint32_t seed = SetUpPlatform(opt);
    StopOnSignals();
    if (!opt.addSong.empty()) return RunAddSongCommand(opt.addSong);
    AddSongsPutInTheFolder(opt.headless);

    content::RegisterScenes();
    if (opt.song) MusicRandomizer::loadedSong = *opt.song - 1;
    Engine engine;
    const RunMode run = SetUpEngine(engine, opt, seed);
    if (!LoadFirstScene(engine, opt.scene)) return 2;

    RunReport report;
#ifdef __EMSCRIPTEN__
    RunInBrowser(engine, engine.GetModule<RenderModule>());
#endif
    RunFrames(engine, run, opt.screenshot, report);
    SumUp(engine, report);
    if (!WriteOutputs(report, opt.report)) outputFailed = true;
    return outputFailed ? 1 : 0;
}
