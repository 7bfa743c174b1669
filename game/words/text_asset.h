#pragma once

#include <string>

/// An authored text file, read whole: word lists and lyric sheets.
struct TextAsset {
    /// The asset path it came from ("words/3.txt"), for log lines.
    std::string name;
    std::string text;
    /// False for a default (unset) asset and for a file that could not be read.
    bool loaded = false;
    /// True for a file that is no plain text (logged when it was read).
    bool damaged = false;

    /// Reads an asset file (see `Assets::Path`). A missing file logs one line and gives an
    /// asset that is not loaded.
    static TextAsset Load(const std::string& relativePath);
    /// A text made in code (tests, generated content).
    static TextAsset FromText(std::string name, std::string text);
};
