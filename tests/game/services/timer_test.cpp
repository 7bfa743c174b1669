/*
 * Moves the game clock by hand and checks what the timer answers, with no game loop running. A
 * timer is up once the clock has passed its start plus its length, and until then its percent is
 * the share of the length gone by. The clock is shared by the whole program, so each test sets it
 * back to 0 at the end.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/services/timer.h"

TEST(Timer, CountsDownOnTheGameClock) {
    Timer t;
    Time::time = 10;
    t.ConstructTimer(1.5f);
    EXPECT_TRUE(t.TimerIsUp()) << "a constructed timer is already up";
    EXPECT_EQ(t.GetTimerPercent(), 0);
    // The start becomes 10, so with a length of 1.5 the time 10.75 gives 0.75 / 1.5 = 0.5. At
    // exactly 11.5 the timer is still running at 1; just past it, the percent falls to 0.
    t.ResetTimer(true);
    struct Case {
        float now;
        bool up;
        float percent;
    } const cases[] = {
        {10, false, 0}, {10.75f, false, 0.5f}, {11.5f, false, 1}, {11.51f, true, 0}, {12, true, 0}};
    for (const Case& c : cases) {
        Time::time = c.now;
        EXPECT_EQ(t.TimerIsUp(), c.up) << c.now;
        EXPECT_FLOAT_EQ(t.GetTimerPercent(), c.percent) << c.now;
    }
    t.timerLength = 4;
    // Constructing puts the start at minus the length, whatever the clock says, here 12. Changing
    // the length afterwards does not move the start.
    t.ConstructTimer();
    EXPECT_FLOAT_EQ(t.timerStart, -4);
    t.SetTimerLength(9);
    EXPECT_FLOAT_EQ(t.timerStart, -4);
    EXPECT_FLOAT_EQ(t.timerLength, 9);
    Time::time = 0;
}

TEST(Timer, FlagDecidesWhetherAPlainResetRestarts) {
    Timer t;
    t.ConstructTimer(1);
    Time::time = 5;
    // A plain reset restarts the timer only while timerOn is clear, and sets it.
    t.ResetTimer(false);
    EXPECT_FLOAT_EQ(t.timerStart, 5);
    Time::time = 5.2f;
    t.ResetTimer(false);
    EXPECT_FLOAT_EQ(t.timerStart, 5) << "reset earlier this frame: the flag is still set";
    t.RefreshTimer();
    EXPECT_FALSE(t.timerOn) << "running: the frame step clears it";
    t.ResetTimer(false);
    EXPECT_FLOAT_EQ(t.timerStart, 5.2f);

    // Up at the first frame step after the reset: the flag stays set, and plain resets no
    // longer restart it.
    Time::time = 7;
    // The timer ran out at 5.2 + 1 = 6.2, so this step finds it up and does not clear the flag.
    t.RefreshTimer();
    EXPECT_TRUE(t.timerOn);
    t.ResetTimer(false);
    EXPECT_FLOAT_EQ(t.timerStart, 5.2f);
    t.ResetTimer(true);
    EXPECT_FLOAT_EQ(t.timerStart, 7);
    Time::time = 0;
}
