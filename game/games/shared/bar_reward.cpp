/*
 * Reads the bar length at each call, so a changed tempo counts from the next reward.
 */
#include "game/games/shared/bar_reward.h"

#include "game/core/game_manager.h"
#include "game/music/music_timing.h"

void BarReward::Give() {
    if (GameManager::isPaused) return;
    GameManager::AddTime(bars * MusicTiming::SecPerBar());
}
