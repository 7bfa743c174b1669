#pragma once

#include <string>

/// `--analyse FILE`: prints the song file's beat analysis as one JSON object on standard output
/// and returns 0; a file that cannot be analysed prints one line on standard error and returns 1.
int RunAnalyseCommand(const std::string& path);
