/*
 * Runs the beat analysis on one file, keeping standard output for the JSON alone and standard
 * error for the failure line.
 */
#include "app/analyse_command.h"

#include <cstdio>

#include "game/music/song_file_analysis.h"

int RunAnalyseCommand(const std::string& path) {
    const SongFileAnalysis a = AnalyseSongFile(path);
    if (!a.ok()) {
        std::fprintf(stderr, "lyric-arcade: %s\n", a.error.c_str());
        return 1;
    }
    std::printf("%s\n", BeatAnalysisJson(a.beat).c_str());
    return 0;
}
