#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/graphics_quality.h"

/// The program's command line.
struct Options {
    std::string dataDir;
    std::string scene;
    bool headless = false;
    /// Frames a second of the headless fixed step.
    double fps = 60;
    std::optional<long> frames;
    std::optional<double> seconds;
    bool autoplay = false;
    std::optional<uint32_t> seed;
    std::string screenshot;
    std::string report;
    std::string log;
    /// Overrides the "Graphics" setting for this run.
    std::optional<GraphicsLevel> graphics;
    bool verbose = false;  ///< debug lines on the console too
    bool help = false;
    /// `--song N`: the games play song N (from 1) of the Songs panel.
    std::optional<int> song;
    /// `--analyse FILE`: print the file's beat analysis and exit.
    std::string analyse;
    /// `--add-song FILE`: copy the file into the data folder's songs and analyse it.
    std::string addSong;
};

/// Parses argv. On a bad command line returns nothing and sets `error` to one line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
