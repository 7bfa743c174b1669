#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/music/beat_analysis.h"

class AudioFileReader;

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

/// Reads a song file (WAV, Ogg Vorbis, Opus, FLAC) in pieces and analyses its beat, a piece a
/// `Step`, never holding more than a piece decoded, so that a caller can spread the work over
/// frames. A file that is not sound, is damaged, or is longer than `kMaxSongSeconds` gives an
/// error. Main thread only (the analysis uses the engine's spectrum).
class SongFileAnalyser {
  public:
    explicit SongFileAnalyser(const std::string& path);
    ~SongFileAnalyser();
    SongFileAnalyser(const SongFileAnalyser&) = delete;
    SongFileAnalyser& operator=(const SongFileAnalyser&) = delete;

    /// Reads and analyses one piece, or takes a step of finishing the analysis once the file is
    /// read; true once the result is there. The pieces are the same however the steps are spread,
    /// and so is the result.
    bool Step();
    bool done() const { return done_; }
    /// 0 .. 1: the share of the file read (from its stated length; 0.5 when it states none).
    double progress() const;
    const SongFileAnalysis& result() const { return result_; }

  private:
    void Fail(std::string error);

    std::string path_;
    std::unique_ptr<AudioFileReader> reader_;
    std::optional<BeatAnalyser> analyser_;
    std::vector<float> piece_;
    int64_t frames_ = 0, maxFrames_ = 0;
    SongFileAnalysis result_;
    bool finishing_ = false;  // read to the end; the analysis is being finished
    bool done_ = false;
};

/// The whole analysis at once: `SongFileAnalyser` stepped to its end.
SongFileAnalysis AnalyseSongFile(const std::string& path);
