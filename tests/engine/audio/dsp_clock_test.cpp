#include "engine/audio/dsp_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRate = 48000;
constexpr int kBuffer = 512;
constexpr int64_t kMs = 1000000;

// A device that plays at exactly the rate and calls back for each buffer, up to `jitterNs`
// late or early (a fixed pseudo-random pattern), and that is heard `latency` frames after the
// callback's start. The clock is read every 0.1 ms and compared with the frame being heard.
void RunDevice(int64_t jitterNs, double& worstErrorMs, int latency = 0) {
    DspClock clock(kRate, latency);
    const int64_t bufferNs = static_cast<int64_t>(kBuffer) * 1000000000 / kRate;
    uint32_t state = 7;
    int64_t nextCallback = 0;
    uint64_t mixed = 0;
    double last = 0;
    worstErrorMs = 0;
    int k = 0;
    for (int64_t now = 0; now < 2000 * kMs; now += kMs / 10) {
        while (now >= nextCallback) {
            clock.Anchor(mixed, mixed + kBuffer, nextCallback);
            mixed += kBuffer;
            ++k;
            state = state * 1664525u + 1013904223u;
            const int64_t jitter = jitterNs == 0 ? 0 : (state >> 8) % (2 * jitterNs) - jitterNs;
            nextCallback = k * bufferNs + jitter;
        }
        const double t = clock.Read(now);
        ASSERT_GE(t, last) << "never backwards";
        ASSERT_LE(t, static_cast<double>(mixed) / kRate) << "never ahead of the frames mixed";
        ASSERT_GE(t, 0.0);
        last = t;
        // The device is heard at frame now * rate - latency (nothing before its first frame).
        const double truth = std::max(0.0, now * 1e-9 - double(latency) / kRate);
        worstErrorMs = std::max(worstErrorMs, std::abs(t - truth) * 1000);
    }
}

TEST(DspClock, FollowsTheDeviceBetweenCallbacks) {
    double worst = 0;
    RunDevice(0, worst);
    EXPECT_LT(worst, 0.01);    // the raw count would be up to a whole buffer (10.7 ms) off
    RunDevice(400000, worst);  // callbacks up to 0.4 ms early or late
    EXPECT_LT(worst, 1.0);
}

// The clock tells the frame being heard: the frames mixed ahead of the speaker (two buffers,
// or any other scripted latency) are taken off, and nothing else changes.
TEST(DspClock, TakesTheOutputLatencyOff) {
    for (int latency : {kBuffer, 2 * kBuffer, 3000}) {
        SCOPED_TRACE(latency);
        double worst = 0;
        RunDevice(0, worst, latency);
        EXPECT_LT(worst, 0.01);
        RunDevice(400000, worst, latency);
        EXPECT_LT(worst, 1.0);
    }
    DspClock clock(kRate, 1024);
    clock.Anchor(0, 512, 0);
    EXPECT_EQ(clock.Read(kMs), 0.0) << "the first frames are not heard yet";
    clock.Anchor(48000, 48512, 100 * kMs);
    EXPECT_DOUBLE_EQ(clock.Read(100 * kMs), (48000.0 - 1024) / kRate);
    EXPECT_EQ(clock.latencyFrames(), 1024);
}

TEST(DspClock, HoldsWhenCallbacksStopAndStartsAtZero) {
    DspClock clock(kRate);
    EXPECT_EQ(clock.Read(5 * kMs), 0.0);
    clock.Anchor(48000, 48512, 100 * kMs);
    EXPECT_DOUBLE_EQ(clock.Read(100 * kMs), 1.0);
    EXPECT_DOUBLE_EQ(clock.Read(105 * kMs), 1.005);
    // No callback for a long time: the clock waits at the end of the last buffer.
    EXPECT_DOUBLE_EQ(clock.Read(900 * kMs), 48512.0 / kRate);
    // A reading from an earlier time (a timer hiccup) never takes it back.
    EXPECT_DOUBLE_EQ(clock.Read(101 * kMs), 48512.0 / kRate);
    clock.Anchor(48512, 49024, 901 * kMs);
    EXPECT_DOUBLE_EQ(clock.Read(902 * kMs), 48512.0 / kRate + 0.001);
}

}  // namespace
