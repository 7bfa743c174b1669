#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/engine/core/recorder.h"

namespace {

using TimeTest = EngineTest;

TEST_F(TimeTest, PinnedWallClockStartsAtTheSeedAndFollowsUnscaledTime) {
    Time::PinWallClock(125);  // 125 s past a minute: second 5
    EXPECT_EQ(Time::WallClockSecond(), 5);
    Frames(59);
    EXPECT_EQ(Time::WallClockSecond(), 5);
    Frames(1);
    EXPECT_EQ(Time::WallClockSecond(), 6);
    // Paused game time does not stop the wall clock.
    Time::timeScale = 0;
    Frames(60 * 55 + 30);
    EXPECT_EQ(Time::WallClockSecond(), 1);  // wrapped past 59
}

TEST_F(TimeTest, ResetUnpinsTheWallClock) {
    Time::PinWallClock(7);
    Time::Reset();
    int s = Time::WallClockSecond();
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 60);
}

}  // namespace
