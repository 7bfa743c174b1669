#include <SDL.h>
#include <emscripten.h>

#include <filesystem>
#include <map>
#include <utility>

#include "engine/audio/browser_songs.h"
#include "engine/core/log.h"

namespace {

// The picker lives in the page's glue (web/song_picker.js).
EM_JS(void, la_open_song_picker, (double maxBytes, double maxSeconds), {
    if (Module["laOpenSongPicker"]) Module["laOpenSongPicker"](maxBytes, maxSeconds);
});

// Where web/song_picker.js writes the files it hands on.
constexpr const char* kPickedFolder = "/picked";

struct State {
    std::string reading;
    std::vector<std::string> refusals;
    /// The player's name of each picked file the page handed on, by its path.
    std::map<std::string, std::string> names;
};

State& Shared() {
    static State state;
    return state;
}

}  // namespace

namespace BrowserSongs {

bool Available() {
    return true;
}

void Open(int64_t maxBytes, double maxSeconds) {
    la_open_song_picker(double(maxBytes), maxSeconds);
}

const std::string& Reading() {
    return Shared().reading;
}

std::vector<std::string> TakeRefusals() {
    return std::exchange(Shared().refusals, {});
}

std::string PickedName(const std::string& path) {
    const auto it = Shared().names.find(path);
    return it == Shared().names.end() ? std::string() : it->second;
}

void Finished(const std::string& path) {
    // Only the picker's own folder: a file dropped from elsewhere is the player's.
    const std::filesystem::path file(path);
    if (file.parent_path() != kPickedFolder) return;
    Shared().names.erase(path);
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(std::filesystem::path(file).replace_extension(".lrc"), ec);
}

}  // namespace BrowserSongs

/// Called by the page's glue while it decodes the picked file `name`; an empty name when it
/// has finished with the files picked.
extern "C" EMSCRIPTEN_KEEPALIVE void la_web_song_reading(const char* name) {
    Shared().reading = name ? name : "";
}

/// Called by the page's glue with a file ready in the page's file system (a decoded song, or a
/// lyric file) and the name of the file the player picked: it arrives as a file dropped on the
/// window does, in the next frame's input.
extern "C" EMSCRIPTEN_KEEPALIVE void la_web_song_picked(const char* path, const char* name) {
    if (!path) return;
    if (name && *name) Shared().names[path] = name;
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.file = SDL_strdup(path);
    // SDL owns the copy once the event is queued; a refused event leaves it with us.
    if (SDL_PushEvent(&e) != 1) {
        Log::Error("Songs: the picked file {} could not be handed on ({})", path, SDL_GetError());
        SDL_free(e.drop.file);
    }
}

/// Called by the page's glue when it refuses a picked file; `line` names the file and why.
extern "C" EMSCRIPTEN_KEEPALIVE void la_web_song_refused(const char* line) {
    const std::string text = line ? line : "a picked file was refused";
    Log::Warning("Songs: {}", text);
    Shared().refusals.push_back(text);
}
