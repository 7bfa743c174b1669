/*
 * Checks how taps made along with a row of clicks become an audio offset. Evaluate matches taps to
 * clicks and takes the median distance in milliseconds; Apply stores an accepted result, or logs
 * why it was rejected and leaves the stored offset alone. The Evaluate cases work on made-up times
 * only, while the Apply test needs the game fixture for its settings and log.
 */
#include "game/music/sync_calibration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/platform/settings_store.h"
#include "tests/game/core/game_fixture.h"

namespace {

namespace sc = sync_calibration;

std::vector<double> Clicks() {
    // Starting at 10 s leaves room for taps before the first click.
    std::vector<double> c;
    for (int i = 0; i < sc::kClicks; ++i)
        c.push_back(10.0 + i * sc::kInterval);
    return c;
}

// Taps at the clicks plus `offsetsMs` (one per click; a NaN skips that click), and `extra`.
std::vector<double> Taps(const std::vector<double>& offsetsMs, std::vector<double> extra = {}) {
    std::vector<double> t = std::move(extra);
    // A skipped entry still uses up its index, so later taps stay with their own clicks.
    for (size_t i = 0; i < offsetsMs.size(); ++i)
        if (!std::isnan(offsetsMs[i]))
            t.push_back(10.0 + double(i) * sc::kInterval + offsetsMs[i] / 1000);
    // The extra taps were put in first, so sorting restores the order in which they would have
    // been made.
    std::sort(t.begin(), t.end());
    return t;
}

constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();

TEST(SyncCalibration, MedianAndBounds) {
    struct Case {
        const char* name;
        std::vector<double> taps;
        bool ok;
        float offsetMs;
        int matched;
        int early;
    };
    // The late case shows why the median is used: sorted, its middle values are 40 and 42, giving
    // 41, while the single 250 would pull the mean up to 66.25.
    const Case cases[] = {
        {"on the clicks", Taps({0, 0, 0, 0, 0, 0, 0, 0}), true, 0, 8, 0},
        {"late, unevenly: the median, not the mean", Taps({30, 50, 40, 45, 35, 250, 42, 38}), true,
         41, 8, 0},
        {"early taps", Taps({-20, -25, -15, -20, -30, -10, -20, -22}), true, -20, 8, 0},
        {"taps before the first click are left out",
         Taps({20, 20, 20, 20, 20, 20, 20, 20}, {7.0, 9.2, 9.5}), true, 20, 8, 3},
        {"a second tap on one click is left out",
         Taps({10, 10, 10, 10, 10, 10, 10, 10}, {10.0 + 2 * sc::kInterval + 0.2}), true, 10, 8, 0},
        {"missing taps, enough left", Taps({12, kSkip, 14, kSkip, 16, 18, kSkip, 20}), true, 16, 5,
         0},
        {"missing taps, too few", Taps({12, kSkip, 14, kSkip, 16, kSkip, kSkip, 20}), false, 13, 4,
         0},
        {"no taps", {}, false, 0, 0, 0},
        {"absurd: a third of a second late", Taps({350, 340, 360, 345, 355, 350, 352, 348}), false,
         350, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sc::Result r = sc::Evaluate(Clicks(), c.taps, sc::kInterval);
        EXPECT_EQ(r.ok, c.ok) << r.reason;
        EXPECT_EQ(r.matched, c.matched);
        EXPECT_EQ(r.early, c.early);
        // With fewer than kMinTaps matches the offset is not compared; such a case checks only the
        // verdict, the counts and the reason.
        if (c.matched >= sc::kMinTaps) {
            EXPECT_NEAR(r.offsetMs, c.offsetMs, 0.01f);
        }
        // A reason is given exactly when the result is rejected.
        EXPECT_EQ(r.reason.empty(), c.ok);
    }
}

class SyncStoreTest : public GameTest {};

TEST_F(SyncStoreTest, AcceptedResultsAreStoredAndRejectedOnesLogged) {
    EXPECT_EQ(sc::StoredOffsetSeconds(), 0.0) << "nothing stored: no shift";
    EXPECT_EQ(Log::Lines().size(), 0u);

    const sc::Result good =
        sc::Evaluate(Clicks(), Taps({25, 25, 25, 25, 25, 25, 25, 25}), sc::kInterval);
    // Apply returns the offset in force afterwards, in milliseconds; StoredOffsetSeconds gives the
    // same value in seconds, 0.025.
    EXPECT_FLOAT_EQ(sc::Apply(good), 25.0f);
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat(sc::kOffsetKey), 25.0f);
    EXPECT_DOUBLE_EQ(sc::StoredOffsetSeconds(), 0.025);
    EXPECT_TRUE(Log::Contains("Sync: the offset is now 25 ms (median of 8 taps)"));

    // Three matching taps agree perfectly, yet agreement does not make up for being below the
    // minimum of five.
    const sc::Result few =
        sc::Evaluate(Clicks(), Taps({5, 5, kSkip, kSkip, kSkip, kSkip, kSkip, 5}), sc::kInterval);
    EXPECT_FLOAT_EQ(sc::Apply(few), 25.0f);
    EXPECT_TRUE(Log::Contains(
        "Sync: only 3 of 8 clicks had a tap (at least 5 are needed); the offset stays at 25 ms"));
    // Here all eight clicks have a tap, so only the size of the offset leads to rejection, and the
    // limit applies to early taps as well as late ones.
    const sc::Result absurd = sc::Evaluate(
        Clicks(), Taps({-320, -320, -320, -320, -320, -320, -320, -320}), sc::kInterval);
    EXPECT_FLOAT_EQ(sc::Apply(absurd), 25.0f);
    EXPECT_TRUE(Log::Contains("Sync: the taps were -320 ms off the clicks"));
    // Read from the store again, since the returned value alone would not show that neither
    // rejection overwrote it.
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat(sc::kOffsetKey), 25.0f);
}

}  // namespace
