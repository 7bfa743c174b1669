#pragma once

#include <cstdint>
#include <memory>
#include <string>

/// A sound file read a piece at a time, for work over a whole song (its analysis, its copy in
/// the data folder) that must not hold it decoded. WAV (PCM 8/16/24/32-bit, 32-bit float), Ogg
/// Vorbis, Ogg Opus and FLAC, mono or stereo; the contents decide, not the file's name. Every
/// sample read is finite. Logs nothing and touches no engine state, so any thread may use one;
/// but only the thread that opened it (the Vorbis decoder keeps its memory per thread), and only
/// one open Ogg Vorbis reader per thread at a time.
class AudioFileReader {
  public:
    /// Null when the file cannot be read as sound; then `error` completes "<path> ...".
    static std::unique_ptr<AudioFileReader> Open(const std::string& path, std::string& error);
    virtual ~AudioFileReader() = default;

    /// Up to `frames` frames, interleaved, into `out`; the frames read, 0 at the end of the
    /// file, -1 when the file turns out damaged (see `error`).
    virtual int64_t Read(float* out, int64_t frames) = 0;

    int rate() const { return rate_; }
    int channels() const { return channels_; }
    /// From the file's tags; empty when it has none.
    const std::string& title() const { return title_; }
    const std::string& artist() const { return artist_; }
    /// The frames the file says it holds, for showing progress; -1 when it does not say. A
    /// damaged file may hold fewer or more.
    int64_t lengthFrames() const { return lengthFrames_; }
    /// The share of the file `frames` read make, for a progress bar: under 1 until the reader's
    /// user says it is done (a file may hold more than it says), a half when it does not say.
    double ShareRead(int64_t frames) const;
    /// Why the last `Read` gave -1; completes "<path> ...".
    const std::string& error() const { return error_; }

  protected:
    int rate_ = 0;
    int channels_ = 0;
    int64_t lengthFrames_ = -1;
    std::string title_, artist_, error_;
};
