#pragma once

#include <string>

/// The persistent data folder (save file, settings): the per-user app data folder, or the
/// folder given on the command line.
class DataFolder {
  public:
    /// Uses `path`, creating it when missing. Returns false (and logs one line) when it cannot
    /// be created or written; the path is still used, so saves fail with their own log line.
    static bool Set(const std::string& path);
    /// $XDG_DATA_HOME/lyric-arcade, else ~/.local/share/lyric-arcade, else ./lyric-arcade-data.
    static std::string DefaultPath();
    static const std::string& Path();
    static bool writable();
};
