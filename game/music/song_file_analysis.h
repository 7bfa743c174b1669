#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "game/music/beat_analysis.h"

/// Songs longer than this are refused: a level of a casual game, not an album.
constexpr double kMaxSongSeconds = 15 * 60;

/// A song file read through once: its beat analysis, its format and its tags.
struct SongFileAnalysis {
    BeatAnalysis beat;
    int rate = 0;
    int channels = 0;
    std::string title, artist;
    /// Empty on success; otherwise one line naming the file and what is wrong with it.
    std::string error;
    bool ok() const { return error.empty(); }
};

/// Sees each piece of a song as it is read: interleaved samples at the file's rate and
/// channels. Returns an error to stop the read (it becomes the result's), or nothing.
using SongPieceSink = std::function<std::string(std::span<const float> interleaved)>;

/// Reads a song file (WAV, Ogg Vorbis, Opus, FLAC) in pieces and analyses its beat, never
/// holding more than a piece decoded. A file that is not sound, is damaged, or is longer than
/// `kMaxSongSeconds` gives an error. Main thread only (the analysis uses the engine's
/// spectrum). `start` (if given) hears the format before the first piece.
SongFileAnalysis AnalyseSongFile(
    const std::string& path, const SongPieceSink& each = {},
    const std::function<std::string(int rate, int channels)>& start = {});
