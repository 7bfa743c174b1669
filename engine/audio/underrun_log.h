#pragma once

// Engine-internal: one log line per burst of output under-runs.

#include <cstdint>

/// Under-runs come in bursts (a stalled disk, a busy machine), many buffers within moments of
/// each other: the first of a burst is logged, the rest are only counted. A burst ends once no
/// new under-run has been seen for `kQuietSeconds` of output.
class UnderrunLog {
  public:
    static constexpr double kQuietSeconds = 1.0;

    /// Main thread, once a frame: `total` is the count so far, `dspSeconds` the output clock.
    /// True when it wrote a line.
    bool Note(uint64_t total, double dspSeconds);
    int lines() const { return lines_; }

  private:
    uint64_t seen_ = 0;
    double lastAt_ = 0;
    bool inBurst_ = false;
    int lines_ = 0;
};
