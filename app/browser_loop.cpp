#include "app/browser_loop.h"

#include <emscripten.h>

#include <chrono>
#include <cstdlib>

#include "app/report.h"
#include "content/catalogue.h"
#include "content/content.h"
#include "content/library.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/app_focus.h"
#include "engine/platform/assets.h"
#include "engine/render/render_module.h"
#include "game/music/music_randomizer.h"

// Asks the page for built-in song `id` (web/pre.js: made by a worker or read from the
// browser's cache, with a line on the page while it comes); true once its file is there.
EM_JS(int, la_song_in_page, (const char* id),
      { return !Module["laSongWanted"] || Module["laSongWanted"](UTF8ToString(id)) ? 1 : 0; });

namespace {

using Clock = std::chrono::steady_clock;

struct BrowserLoop {
    Engine* engine = nullptr;
    RenderModule* render = nullptr;
    RunReport report;
    Clock::time_point last;
};

BrowserLoop& Loop() {
    static BrowserLoop loop;
    return loop;
}

void Frame() {
    BrowserLoop& loop = Loop();
    loop.render->PumpEvents([](const SDL_Event& e) { FeedSdlInputEvent(e); });
    auto now = Clock::now();
    double delta = std::chrono::duration<double>(now - loop.last).count();
    loop.last = now;
    auto begin = Clock::now();
    loop.engine->RunFrame(delta);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    if (loop.report.frames > 0) loop.report.frameMs.Add(ms);
    ++loop.report.frames;
    loop.render->Present();
}

// The page starts without the built-in songs: a game's load waits until the songs it would
// load are there (the one picked, or every one for a random pick), as its load work reads them.
// The share of them there already.
float SongsInPage(const std::string& scene) {
    if (!content::FindGame(scene)) return 1;
    const int count = static_cast<int>(library::Songs().size());
    const int song = MusicRandomizer::loadedSong;
    int wanted = 0, there = 0;
    for (size_t i = 0; i < library::BuiltInSongCount(); ++i)
        if (song < 0 || song >= count || static_cast<int>(i) == song) {
            ++wanted;
            there += la_song_in_page(library::SongId(i).c_str());  // asks for each
        }
    return wanted == 0 ? 1.0f : static_cast<float>(there) / static_cast<float>(wanted);
}

}  // namespace

void PrepareBrowser() {
    Assets::SetFolders("/assets", "/generated-assets");
    SceneManager::SetLoadGate(SongsInPage);
}

void RunInBrowser(Engine& engine, RenderModule* render) {
    BrowserLoop& loop = Loop();
    loop.engine = &engine;
    loop.render = render;
    loop.last = Clock::now();
    if (!render || !render->windowed()) {
        Log::Error("Browser: no WebGL 2 canvas; nothing can be shown");
        std::abort();
    }
    // 0 frames a second: the browser's frame callback paces the loop at the display's rate.
    emscripten_set_main_loop(Frame, 0, 1);
    std::abort();  // not reached: the call above never returns
}

/// The page's visibility (`web/pre.js`: visibilitychange, pagehide, freeze and their returns),
/// between frames: hidden pauses a running game at once; shown again, the next frame's clock
/// starts from now, so the time the page spent hidden is not played as one long frame.
extern "C" EMSCRIPTEN_KEEPALIVE void la_page_visible(int visible) {
    AppFocus::Set(visible != 0);
    if (visible) Loop().last = Clock::now();
}

/// The page's test and figures: writes the run's report (as `--report` does at exit) to `path`
/// in the page's file system. `resetFrames` starts the frame-time figures afresh afterwards.
extern "C" EMSCRIPTEN_KEEPALIVE int la_web_report(const char* path, int resetFrames) {
    BrowserLoop& loop = Loop();
    RunReport& report = loop.report;
    report.scene = SceneManager::GetActiveScene().name;
    report.seconds = Time::unscaledTimeAsDouble;
    report.values.clear();
    content::FillReport(report.values);
    if (loop.render) report.graphics = loop.render->graphicsSummary();
    report.logErrors = Log::ErrorCount();
    const bool ok = WriteReport(report, path);
    if (resetFrames) report.frameMs = FrameTimes();
    return ok ? 1 : 0;
}
