#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/stream_resampler.h"
#include "game/music/temp_file.h"

class AudioFileReader;

/// Writes the copy of a song the game plays: `pad` seconds of silence, then the file at
/// 48 kHz in 16 bits, as a WAV file at `to`, a piece a `Step` so that a caller can spread the
/// work over frames. Nothing is left at `to` unless the whole copy was written.
class PlayableCopyWriter {
  public:
    static constexpr int kRate = 48000;

    PlayableCopyWriter(const std::string& from, const std::string& to, double pad);
    ~PlayableCopyWriter();
    PlayableCopyWriter(const PlayableCopyWriter&) = delete;
    PlayableCopyWriter& operator=(const PlayableCopyWriter&) = delete;

    /// Converts and writes one piece; true once the copy is written or has failed.
    bool Step();
    /// 0 .. 1: the share of the file converted (0.5 when it states no length).
    double progress() const;
    /// Empty once written; otherwise one line ("<from> is damaged", "cannot be stored (...)").
    const std::string& error() const { return error_; }

  private:
    void Fail(std::string error);
    bool Emit(const std::vector<float>& samples);

    std::string from_;
    std::unique_ptr<AudioFileReader> reader_;
    std::optional<TempFile> out_;
    std::optional<StreamResampler> resampler_;
    std::vector<float> piece_, converted_;
    std::vector<int16_t> pcm_;
    uint64_t dataBytes_ = 0;
    int64_t frames_ = 0;
    int channels_ = 0;
    bool done_ = false;
    std::string error_;
};

/// The whole copy at once: `PlayableCopyWriter` stepped to its end. Empty on success.
std::string WritePlayableCopy(const std::string& from, const std::string& to, double pad);
