#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/core/game_manager.h"
#include "game/games/shared/bar_reward.h"
#include "game/games/shared/limit_follows_speed.h"
#include "game/music/music_timing.h"
#include "tests/game/core/game_fixture.h"

namespace {

using HardModeTest = GameTest;

/// A countdown of `limit` seconds with `left` of them to go, a long while into the game.
void Countdown(float limit, float left) {
    Time::time = 1000;
    GameManager::timeLimit = limit;
    GameManager::timeStart = Time::time - (limit - left);
}

// A share of a bar is the same share at every tempo, and nothing while the game stands still.
TEST_F(HardModeTest, ABarRewardGivesAShareOfTheSongsBar) {
    auto* reward = GameObject::Create("Reward")->AddComponent<BarReward>();
    reward->bars = 0.8f;
    struct Case {
        float tempo, seconds;
    } const cases[] = {{96, 2}, {120, 1.6f}, {144, 4.0f / 3}};
    for (const Case& c : cases) {
        MusicTiming::loadedTempo = c.tempo;
        Countdown(100, 50);
        reward->Give();
        EXPECT_NEAR(GameManager::GetTimeLeft(), 50 + c.seconds, 1e-3f) << c.tempo;
    }
    GameManager::isPaused = true;
    Countdown(100, 50);
    reward->Give();
    EXPECT_NEAR(GameManager::GetTimeLeft(), 50, 1e-3f) << "paused";
}

// The limit follows the speed factor down, never up, keeping what is left down to the new
// limit.
TEST_F(HardModeTest, TheLimitFollowsTheSpeedFactorDownKeepingTheTimeLeft) {
    GameManager::isHardMode = true;
    auto* follow = GameObject::Create("Limit")->AddComponent<LimitFollowsSpeed>();
    follow->share = 0.5f;
    struct Case {
        float speedFactor, limitBefore, leftBefore, limit, leftAfter;
    } const cases[] = {
        {1, 7.5f, 7, 3.75f, 3.75f},     // 7.5 x 0.5: what was left is cut to the limit
        {1.5f, 3.75f, 1, 2.5f, 1},      // under the new limit: kept
        {1.2f, 2.5f, 2, 2.5f, 2},       // slower again: the limit does not grow back
        {3, 2.5f, 2.5f, 1.25f, 1.25f},  // the cap
    };
    for (const Case& c : cases) {
        GameManager::speedFactor = c.speedFactor;
        Countdown(c.limitBefore, c.leftBefore);
        follow->Update();
        EXPECT_NEAR(GameManager::timeLimit, c.limit, 1e-4f) << c.speedFactor;
        EXPECT_NEAR(GameManager::GetTimeLeft(), c.leftAfter, 1e-3f) << c.speedFactor;
    }
}

}  // namespace
