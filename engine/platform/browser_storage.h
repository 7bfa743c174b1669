#pragma once

#include <string>

/// The browser build's persistent storage: the data folder lives in the page's memory and is
/// copied to the browser's IndexedDB after each write. Native builds have no use for it.
namespace BrowserStorage {

/// Copies the data folder to the browser's storage soon (after the current frame) when `path`
/// lies in it. A copy that fails logs one line; the files stay as written, and the next write
/// copies them all again.
void FlushSoon(const std::string& path);

}  // namespace BrowserStorage
