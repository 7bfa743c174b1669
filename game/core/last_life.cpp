/*
 * Ends the game once no life is left, unless it is paused.
 */
#include "game/core/last_life.h"

#include "game/core/game_manager.h"

void LastLifeEndsGame::Update() {
    if (GameManager::isPaused || GameManager::currentLives > 0) return;
    if (GameManager* rules = gm.get()) rules->EndGame();
}
