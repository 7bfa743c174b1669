#pragma once

// Engine-internal: one voice's window onto a streamed clip.
//
// A filler (the stream thread with the device backend, the main thread with the virtual one)
// reads 16-bit samples from the clip's file into a ring, ahead of the mixer; the mixer takes
// them from the ring. The two share only the ring and two counters, so the mixer never reads a
// file, allocates or waits. Stream frame t holds clip frame (first + t) mod frames: a stream
// always runs on as if it looped, and the mixer ends a voice that does not loop. When the mixer
// finds a frame not read yet, it plays silence for it and counts it as starved; it never plays
// a frame of another position.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

class ClipStream {
  public:
    /// Frames the ring holds (a power of two): at 48 kHz, 1.4 s ahead of the mixer.
    static constexpr int kRingFrames = 1 << 16;

    /// Opens the clip's file; stream frame 0 is clip frame `first`. Main thread.
    ClipStream(std::shared_ptr<const ClipData> clip, int64_t first);
    ~ClipStream();
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // ---- filler ----

    /// Reads up to a full ring ahead of the mixer. Frames the file cannot give are silence.
    void Fill();
    /// True once a read failed (the file went away or shrank).
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    const std::string& path() const { return clip_->streamPath; }

    // ---- mixer ----

    /// Clip frame of stream frame 0.
    int64_t first() const { return first_; }
    /// Writes the next `frames` frames (at most `Mixer::kBlockFrames`) as floats to `out`,
    /// interleaved as the clip is; returns how many of them were not read yet (silence).
    int Take(float* out, int frames);
    /// Passes over `frames` frames unheard.
    void Skip(int64_t frames);

  private:
    // Reads clip frames [from, from + count) into the ring at stream frame `t`; false when the
    // file gave less.
    bool ReadRun(int64_t from, int64_t count, uint64_t t);

    std::shared_ptr<const ClipData> clip_;
    int64_t first_ = 0;
    int channels_ = 1;
    int fd_ = -1;
    std::unique_ptr<int16_t[]> ring_;
    std::atomic<uint64_t> filled_{0};    // stream frames read; written by the filler
    std::atomic<uint64_t> consumed_{0};  // stream frames taken; written by the mixer
    std::atomic<bool> failed_{false};
};
