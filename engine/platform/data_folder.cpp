/*
 * Holds the data folder's path and whether it proved writable. `Set` settles both; `Path` calls it
 * with the default while no path is set, so merely asking can create a folder.
 */
#include "engine/platform/data_folder.h"

#include <unistd.h>

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace {

std::string& CurrentPath() {
    static std::string path;
    return path;
}
bool isWritable = false;

}  // namespace

bool DataFolder::Set(const std::string& path) {
    CurrentPath() = path;
    // Cleared first, so that either failure below leaves it false even after an earlier success.
    isWritable = false;
    if (!Files::CreateFolder(path)) {
        Log::Error("DataFolder: cannot create \"{}\"; nothing will be saved", path);
        return false;
    }
    if (::access(path.c_str(), W_OK) != 0) {
        Log::Error("DataFolder: \"{}\" is not writable; nothing will be saved", path);
        return false;
    }
    isWritable = true;
    return true;
}

std::string DataFolder::DefaultPath() {
    // An empty variable counts as unset, and the next choice is tried.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return Files::Join(xdg, "lyric-arcade");
    if (const char* home = std::getenv("HOME"); home && *home)
        return Files::Join(home, ".local/share/lyric-arcade");
    return "lyric-arcade-data";
}

const std::string& DataFolder::Path() {
    if (CurrentPath().empty()) Set(DefaultPath());
    return CurrentPath();
}

bool DataFolder::writable() {
    return isWritable;
}
