#pragma once

#include <string>

/// `--add-song FILE`: adds the song file to the data folder's songs (see `PlayerSongs::Add`),
/// prints one line saying what it found and returns 0; a file refused is logged (one line, echoed
/// on standard error) and returns 1. The data folder must be set.
int RunAddSongCommand(const std::string& path);

/// Adds the song files put in the data folder's `songs/` by hand since the last run; each
/// file refused is one log line. The data folder must be set.
void AddSongsPutInTheFolder();
