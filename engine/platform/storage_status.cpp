#include "engine/platform/storage_status.h"

namespace {

// Main thread only: the saves and the browser's callbacks both run there.
bool saveFailed = false;
bool copyFailed = false;

}  // namespace

namespace StorageStatus {

void Note(Step step, bool kept) {
    (step == Step::SAVE ? saveFailed : copyFailed) = !kept;
}

bool Failed() {
    return saveFailed || copyFailed;
}

}  // namespace StorageStatus
