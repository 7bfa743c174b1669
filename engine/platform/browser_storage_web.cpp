#include "engine/platform/browser_storage.h"

#include <emscripten.h>

#include "engine/core/log.h"

namespace {

// The page's glue (web/pre.js) owns the mount and the copying; without it nothing is kept.
EM_JS(void, la_storage_flush_soon, (const char* path), {
    if (Module["laFlushStorage"]) Module["laFlushStorage"](UTF8ToString(path));
});

}  // namespace

namespace BrowserStorage {

void FlushSoon(const std::string& path) {
    la_storage_flush_soon(path.c_str());
}

}  // namespace BrowserStorage

/// Called by the page's glue when the browser's storage refused a copy.
extern "C" EMSCRIPTEN_KEEPALIVE void la_web_flush_failed(const char* why) {
    Log::Error(
        "Storage: the browser did not keep the saved files ({}); they are kept for this "
        "visit and copied again with the next save",
        why ? why : "no reason given");
}
