#include "game/games/shared/limit_follows_speed.h"

#include "game/core/game_manager.h"

void LimitFollowsSpeed::Update() {
    if (GameManager::isPaused || GameManager::speedFactor <= 0) return;
    const float cut =
        GameManager::timeLimit - share * GameManager::GetTimeLimit() / GameManager::speedFactor;
    if (cut <= 1e-4f) return;
    GameManager::AddToTimeLimit(-cut);
    // Given back as time: what is left stays, unless it is more than the new limit.
    GameManager::AddTime(cut);
}
