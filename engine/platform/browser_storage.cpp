#include "engine/platform/browser_storage.h"

// Native builds: the files are on the disk already, and the merges happen under the save's
// own lock. The browser build has browser_storage_web.cpp instead.
namespace BrowserStorage {

void FlushSoon(const std::string&) {}

void SetMerge(const std::string&, Merge) {}

const std::vector<std::string>& NotKept() {
    static const std::vector<std::string> none;
    return none;
}

}  // namespace BrowserStorage
