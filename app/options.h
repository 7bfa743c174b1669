#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The program's command line.
struct Options {
    std::string dataDir;
    std::string scene;
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    bool autoplay = false;
    std::optional<uint32_t> seed;
    std::string screenshot;
    std::string report;
    std::string log;
    bool verbose = false;  ///< debug lines on the console too
    bool help = false;
};

/// Parses argv. On a bad command line returns nothing and sets `error` to one line.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* UsageText();
