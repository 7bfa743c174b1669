#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The browser build's persistent storage: the data folder lives in the page's memory and is
/// copied to the browser's IndexedDB after each write. Native builds keep their files on the
/// disk and never call a merge.
namespace BrowserStorage {

/// Copies the data folder to the browser's storage soon (after the current frame) when `path`
/// lies in it. A copy that fails logs one line; the files stay as written, and the next write
/// copies them all again.
void FlushSoon(const std::string& path);

/// Stores the file at `path` merged with the copy the browser's storage holds, inside one
/// transaction of the storage, so that another tab of the game on the same storage cannot
/// slip a write in between. `merge` gets the stored bytes and returns the bytes to store
/// (they replace the file in the data folder too), or nothing to store the file as it is.
using Merge = std::function<std::optional<std::string>(std::string_view stored)>;
void SetMerge(const std::string& path, Merge merge);

/// Files in the data folder's folders (the player's songs) that the browser's storage refused
/// (it was full, or failed): they stay for this visit and are not copied again unless they
/// change. Each refusal logged one line. Always empty in native builds.
const std::vector<std::string>& NotKept();

}  // namespace BrowserStorage
