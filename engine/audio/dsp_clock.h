#pragma once

// Engine-internal: the smoothed DSP clock of the device backend.

#include <atomic>
#include <cstdint>

/// Turns the device callback's frame count, which jumps by a buffer at each callback, into a
/// clock that runs smoothly. At each callback the device starts playing the frames mixed
/// before it; from then on the reading is that count plus the real time elapsed, capped at the
/// count after the callback (so a late callback holds the clock instead of letting it run
/// ahead of the audio), and never less than any earlier reading. The reading is then taken back
/// by the output latency, the frames still on their way to the speaker, so that it tells the
/// frame being heard rather than the one being mixed (never below 0).
class DspClock {
  public:
    explicit DspClock(int rate, int latencyFrames = 0) : rate_(rate), latency_(latencyFrames) {}

    /// Main thread, before the first callback.
    void SetLatencyFrames(int frames) { latency_ = frames; }
    int latencyFrames() const { return latency_; }

    /// Callback thread, once the callback has mixed: `before` frames were mixed before it and
    /// `after` are now; `startNs` is when the callback began, on a steady clock in nanoseconds.
    /// Never blocks.
    void Anchor(uint64_t before, uint64_t after, int64_t startNs);
    /// Main thread: seconds at `nowNs`. 0 before the first callback.
    double Read(int64_t nowNs);

    static int64_t NowNs();

  private:
    const int rate_;
    int latency_ = 0;  // main thread
    // A sequence lock: odd while the callback writes; the reader retries until it sees the same
    // even value before and after reading.
    std::atomic<uint32_t> sequence_{0};
    std::atomic<uint64_t> before_{0};
    std::atomic<uint64_t> after_{0};
    std::atomic<int64_t> anchorNs_{0};
    double last_ = 0;  // main thread, before the latency is taken off
};
