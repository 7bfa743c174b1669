#pragma once

#include <string>

namespace content {

/// A bar over the top of Home while songs are being added, on every panel (the Songs panel,
/// the hub, the loading shade): "Adding NAME… 42 %", and how many files wait after it. Built
/// in the active scene when first shown.
void ShowSongAddProgress(const std::string& path, double progress, int waiting);
void HideSongAddProgress();

}  // namespace content
