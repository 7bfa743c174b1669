/*
 * Publishes each callback's frame counts and start time through a sequence lock, and extrapolates
 * a smooth time from the latest set.
 */
#include "engine/audio/dsp_clock.h"

#include <algorithm>
#include <chrono>

void DspClock::Anchor(uint64_t before, uint64_t after, int64_t startNs) {
    const uint32_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    // Keeps the odd count visible ahead of the new values, so a reader that sees any of them fails
    // its recheck and retries.
    std::atomic_thread_fence(std::memory_order_release);
    before_.store(before, std::memory_order_relaxed);
    after_.store(after, std::memory_order_relaxed);
    anchorNs_.store(startNs, std::memory_order_relaxed);
    sequence_.store(s + 2, std::memory_order_release);
}

double DspClock::Read(int64_t nowNs) {
    uint64_t before = 0;
    uint64_t after = 0;
    int64_t anchor = 0;
    for (;;) {
        const uint32_t s = sequence_.load(std::memory_order_acquire);
        if (s & 1) continue;
        before = before_.load(std::memory_order_relaxed);
        after = after_.load(std::memory_order_relaxed);
        anchor = anchorNs_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == s) {
            if (s == 0) return 0;  // no callback yet
            break;
        }
    }
    // A callback may begin after the caller took `nowNs`; the negative difference counts as 0.
    const double elapsed = std::max<int64_t>(0, nowNs - anchor) * 1e-9;
    double t = static_cast<double>(before) / rate_ + elapsed;
    // At 48000 Hz with counts 48000 and 48512, 5 ms elapsed reads 1.005 s, while 20 ms is capped
    // at about 1.0107 s.
    t = std::min(t, static_cast<double>(after) / rate_);
    last_ = std::max(last_, t);
    return std::max(0.0, last_ - static_cast<double>(latency_) / rate_);
}

int64_t DspClock::NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
