#include <emscripten.h>

#include <map>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/browser_storage.h"
#include "engine/platform/files.h"
#include "engine/platform/storage_status.h"

namespace {

// The page's glue (web/pre.js) owns the mount and the copying; without it nothing is kept.
EM_JS(void, la_storage_flush_soon, (const char* path), {
    if (Module["laFlushStorage"]) Module["laFlushStorage"](UTF8ToString(path));
});

std::vector<std::string>& NotKeptFiles() {
    static std::vector<std::string> files;
    return files;
}

std::map<std::string, BrowserStorage::Merge>& Merges() {
    static std::map<std::string, BrowserStorage::Merge> merges;
    return merges;
}

}  // namespace

namespace BrowserStorage {

void FlushSoon(const std::string& path) {
    la_storage_flush_soon(path.c_str());
}

void SetMerge(const std::string& path, Merge merge) {
    Merges()[path] = std::move(merge);
}

const std::vector<std::string>& NotKept() {
    return NotKeptFiles();
}

}  // namespace BrowserStorage

/// Called by the page's glue inside its storage transaction: the stored copy of `path` is in
/// the file `storedPath`; the merged bytes go to `mergedPath`. 1 when there is something to
/// store in place of the file, 0 to store the file as it is.
extern "C" EMSCRIPTEN_KEEPALIVE int la_web_merge(const char* path, const char* storedPath,
                                                 const char* mergedPath) {
    auto it = Merges().find(path);
    if (it == Merges().end()) return 0;
    std::optional<std::string> stored = Files::ReadAll(storedPath);
    if (!stored) return 0;
    std::optional<std::string> merged = it->second(*stored);
    if (!merged) return 0;
    std::string error;
    if (!Files::WriteAtomic(mergedPath, *merged, &error)) {
        Log::Error("Storage: cannot merge \"{}\" ({})", path, error);
        return 0;
    }
    return 1;
}

/// Called by the page's glue when the browser's storage refused a copy.
extern "C" EMSCRIPTEN_KEEPALIVE void la_web_flush_failed(const char* why) {
    StorageStatus::Note(StorageStatus::Step::BROWSER_COPY, false);
    Log::Error(
        "Storage: the browser did not keep the saved files ({}); they are kept for this "
        "visit and copied again with the next save",
        why ? why : "no reason given");
}

/// Called by the page's glue when a copy is in the browser's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void la_web_flush_done() {
    StorageStatus::Note(StorageStatus::Step::BROWSER_COPY, true);
}

/// Called by the page's glue when the browser's storage refused the files of the data
/// folder's folders that changed (`paths`, one a line): nothing of them is stored, and what
/// was stored before stays as it was.
extern "C" EMSCRIPTEN_KEEPALIVE void la_web_files_not_kept(const char* paths, const char* why) {
    std::istringstream lines(paths ? paths : "");
    int count = 0;
    for (std::string path; std::getline(lines, path);) {
        if (path.empty()) continue;
        NotKeptFiles().push_back(path);
        ++count;
    }
    Log::Error(
        "Storage: the browser did not keep {} new file{} of the songs ({}); they play until "
        "the page is closed",
        count, count == 1 ? "" : "s", why ? why : "no reason given");
}
