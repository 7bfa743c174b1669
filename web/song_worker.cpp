// The songs for the page, made in a worker while the game downloads: the same synthesis as the
// desktop build's song_synth, so the download carries no song files (they are most of the game's
// size). The worker's glue (song_worker_pre.js) calls these and posts the files to the page.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "tools/synth/song.h"
#include "tools/synth/wav.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int la_song_count() {
    return static_cast<int>(synth::Songs().size());
}

/// Writes song `index` to /songs/<id>.wav; the file's path, or an empty text on failure.
EMSCRIPTEN_KEEPALIVE const char* la_render_song(int index) {
    static std::string path;
    path.clear();
    if (index < 0 || index >= la_song_count()) return path.c_str();
    const synth::SongSpec& song = synth::Songs()[static_cast<size_t>(index)];
    std::string error;
    const std::string file = "/songs/" + song.id + ".wav";
    if (!synth::WriteWav(file, synth::RenderSong(song), &error)) {
        std::fprintf(stderr, "error: Songs: %s\n", error.c_str());
        return path.c_str();
    }
    path = file;
    return path.c_str();
}
}
