#include "engine/platform/app_focus.h"

#include <gtest/gtest.h>

#include <vector>

// Each loss calls every listener once; a gain, or a report that changes nothing, calls none.
TEST(AppFocusTest, ListenersHearEachLossOnce) {
    AppFocus::Reset();
    std::vector<int> calls;
    const int a = AppFocus::AddListener([&] { calls.push_back(1); });
    AppFocus::AddListener([&] { calls.push_back(2); });
    AppFocus::Set(true);
    EXPECT_TRUE(calls.empty());
    AppFocus::Set(false);
    AppFocus::Set(false);
    EXPECT_FALSE(AppFocus::Focused());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    AppFocus::Set(true);
    AppFocus::RemoveListener(a);
    AppFocus::Set(false);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    AppFocus::Reset();
}

// A listener that removes another during a loss (a scene torn down by the pause) keeps the
// removed one from being called.
TEST(AppFocusTest, AListenerRemovedDuringALossIsNotCalled) {
    AppFocus::Reset();
    int second = 0;
    bool secondCalled = false;
    AppFocus::AddListener([&] { AppFocus::RemoveListener(second); });
    second = AppFocus::AddListener([&] { secondCalled = true; });
    AppFocus::Set(false);
    EXPECT_FALSE(secondCalled);
    AppFocus::Reset();
}
