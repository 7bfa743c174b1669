#include "engine/audio/browser_songs.h"

// Native builds have no file picker: the browser build has browser_songs_web.cpp instead.
namespace BrowserSongs {

bool Available() {
    return false;
}

void Open(int64_t, double) {}

const std::string& Reading() {
    static const std::string none;
    return none;
}

std::vector<std::string> TakeRefusals() {
    return {};
}

std::string PickedName(const std::string&) {
    return {};
}

void Finished(const std::string&) {}

}  // namespace BrowserSongs
