/*
 * Checks frame-time statistics against values worked out from the full list of samples, then the
 * count over a threshold and the handling of empty, negative, NaN and infinite input.
 */
#include "app/frame_times.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The exact percentile the report used to take from every frame time kept.
double Exact(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    // Nearest rank, counted from 1: p 0.5 of 10000 samples is rank 5000, index 4999. The clamp
    // keeps rank 0 from wrapping around, and v must not be empty.
    size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(i, 1, v.size()) - 1];
}

TEST(FrameTimesTest, GivesTheMedianP99AndMaxOfEveryFrameWithinItsStep) {
    struct Case {
        const char* what;
        std::vector<double> times;
    };
    std::vector<double> spread, slowTail, one(1, 16.6667);
    // 7919 and 1000 share no factor, so the remainders run through all 1000 values in scattered
    // order, ten times over, giving 0.02 to about 13.7 ms.
    for (int i = 0; i < 10000; ++i)
        spread.push_back(0.02 + 0.0137 * (i * 7919 % 1000));
    // Every 97th frame is slow, 52 of the 5000. Rank 4950, the 99th percentile, is therefore the
    // second smallest slow time, 44.85 ms.
    for (int i = 0; i < 5000; ++i)
        slowTail.push_back(i % 97 == 0 ? 40.0 + i * 0.05 : 1.5 + (i % 13) * 0.01);
    const Case cases[] = {{"spread", spread}, {"slow tail", slowTail}, {"one frame", one}};
    for (const Case& c : cases) {
        FrameTimes t;
        for (double ms : c.times)
            t.Add(ms);
        EXPECT_EQ(t.count(), c.times.size()) << c.what;
        EXPECT_EQ(t.max(), *std::max_element(c.times.begin(), c.times.end())) << c.what;
        for (double p : {0.5, 0.99}) {
            const double exact = Exact(c.times, p);
            // 1 us below 20 ms, 1 % above.
            EXPECT_NEAR(t.Percentile(p), exact, std::max(0.0005, exact * 0.01)) << c.what << p;
        }
    }
    FrameTimes same;
    for (int i = 0; i < 100; ++i)
        same.Add(2.5);
    EXPECT_EQ(same.Percentile(0.5), 2.5) << "one repeated time reads exactly";
}

TEST(FrameTimesTest, CountsTheFramesOverATime) {
    FrameTimes t;
    EXPECT_EQ(t.CountOver(4.0), 0u);
    for (double ms : {0.01, 3.99, 4.0, 4.01, 4.5, 25.0, 900.0})
        t.Add(ms);
    EXPECT_EQ(t.CountOver(4.0), 4u) << "within the 1 us step: 4.0 itself is not over";
    EXPECT_EQ(t.CountOver(30.0), 1u);
    EXPECT_EQ(t.CountOver(900.0), 0u);
}

TEST(FrameTimesTest, EmptyOddAndHugeTimesStayBounded) {
    FrameTimes t;
    EXPECT_EQ(t.Percentile(0.5), 0);
    EXPECT_EQ(t.max(), 0);
    t.Add(-1);
    t.Add(std::nan(""));
    t.Add(1e9);  // about eleven days
    t.Add(INFINITY);
    EXPECT_EQ(t.count(), 4u);
    // By nearest rank, 0.25 of four samples is the first, one of the two odd times stored as 0.
    EXPECT_LT(t.Percentile(0.25), 0.001) << "negative and NaN count as 0";
    EXPECT_GT(t.Percentile(1.0), 1e6);
}

}  // namespace
