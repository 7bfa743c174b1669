/*
 * Feeds generated tap times to tap_tempo::Fit and checks the tempo and downbeat it returns, or
 * that it refuses.
 */
#include "game/music/tap_tempo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<double> Taps(double bpm, double first, int count, double jitter = 0) {
    std::vector<double> t;
    for (int i = 0; i < count; ++i)
        t.push_back(first + i * 60 / bpm + jitter * std::sin(i * 2.3));
    return t;
}

TEST(TapTempo, FitsEightBarsOfTaps) {
    const tap_tempo::Result r = tap_tempo::Fit(Taps(97, 3.25, 32, 0.02));
    ASSERT_TRUE(r.ok) << r.reason;
    EXPECT_NEAR(r.bpm, 97, 0.3);
    EXPECT_NEAR(r.downbeatSeconds, 3.25, 0.02);

    // A missed tap counts as a beat passed over, not a slower tempo.
    std::vector<double> missed = Taps(120, 1, 34);
    missed.erase(missed.begin() + 10);
    const tap_tempo::Result m = tap_tempo::Fit(missed);
    ASSERT_TRUE(m.ok) << m.reason;
    EXPECT_NEAR(m.bpm, 120, 0.01);
}

// A beat at 100 bpm lasts 0.6 s, so the 0.15 jitter shifts a tap by up to a quarter of a beat. 31
// taps are one short of the 32 accepted above, and 32 equal times hold no beat length.
TEST(TapTempo, RefusesTooFewUnevenOrOutOfRange) {
    EXPECT_FALSE(tap_tempo::Fit(Taps(100, 0, 31)).ok);
    EXPECT_FALSE(tap_tempo::Fit(Taps(100, 0, 32, 0.15)).ok);
    EXPECT_FALSE(tap_tempo::Fit(Taps(300, 0, 40)).ok);
    EXPECT_FALSE(tap_tempo::Fit(std::vector<double>(32, 1.0)).ok);
}

}  // namespace
