#pragma once

#include <string>

/// `--add-song FILE`: adds the song file to the data folder's songs (see `PlayerSongs::Add`),
/// prints one line saying what it found and returns 0; a file refused is logged (one line, echoed
/// on standard error) and returns 1. The data folder must be set.
int RunAddSongCommand(const std::string& path);

/// The song files put in the data folder's `songs/` by hand since the last run: added at once
/// when `now` (a headless run, whose first frame may play one), else queued for Home to add a
/// few milliseconds a frame under its progress bar. Each file refused is one log line. The
/// data folder must be set.
void AddSongsPutInTheFolder(bool now);
