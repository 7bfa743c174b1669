#include "engine/platform/disk_sync.h"

// A page keeps its files in memory until the browser's storage takes them (`BrowserStorage`,
// after every atomic write); there is no disk to wait for, and no thread to wait on.
namespace DiskSync {

void Later(std::string) {}

bool Flush() {
    return true;
}

}  // namespace DiskSync
