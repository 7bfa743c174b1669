/*
 * Seeds the shared life counters once, then polls them each frame to ask the rules for the end.
 */
#include "game/games/soul_flight/soul_lives.h"

#include "game/core/game_manager.h"

void SoulLives::Start() {
    GameManager::maxLives = lives;
    GameManager::currentLives = lives;
}

void SoulLives::CheckLives() {
    if (GameManager::isPaused || GameManager::currentLives > 0) return;
    if (GameManager* rules = gm.get()) rules->EndGame();
}
