#pragma once

#include <string>

namespace content {

/// A bar over the top of the screen while songs are being added, over every panel of Home (the
/// Songs panel, the hub, the loading shade) and the title screen: "Adding NAME… 42 %", and how
/// many files wait after it. Built in the active scene when first shown.
/// `name` is the file's as the player knows it.
void ShowSongAddProgress(const std::string& name, double progress, int waiting);
void HideSongAddProgress();

}  // namespace content
