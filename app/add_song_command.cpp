/*
 * Puts song files into PlayerSongs, either one named file with an exit status for the shell, or
 * the new ones found in the folder, added before returning or passed to the content queue.
 */
#include "app/add_song_command.h"

#include <fmt/format.h>

#include <cstdio>

#include "content/song_drop.h"
#include "engine/core/log.h"
#include "game/music/player_songs.h"

int RunAddSongCommand(const std::string& path) {
    const PlayerSongs::AddResult r = PlayerSongs::Add(path);
    if (!r.ok()) {
        Log::Error("Songs: {}", r.error);  // errors are echoed to standard error
        return 1;
    }
    const PlayerSongs::Song& s = r.song;
    // A duplicate still passes ok(), so it gets its own wording and exit status 0.
    const std::string line =
        r.alreadyAdded
            ? fmt::format("\"{}\" is already among the songs", s.title)
            : fmt::format("added \"{}\": {:.1f} beats a minute, {} to the bar, fit {:.2f}", s.title,
                          s.beat.bpm, s.beat.beatsPerBar, s.beat.fit);
    std::printf("%s\n", line.c_str());
    return 0;
}

void AddSongsPutInTheFolder(bool now) {
    if (!now) {
        for (const std::string& file : PlayerSongs::NewFiles())
            content::QueueSongAdd(file);
        return;
    }
    // No status is returned, so a refused file does not stop the run.
    for (const std::string& error : PlayerSongs::AddNewFiles())
        Log::Warning("Songs: {}", error);
}
