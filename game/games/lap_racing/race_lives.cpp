#include "game/games/lap_racing/race_lives.h"

#include "game/core/game_manager.h"
#include "game/games/lap_racing/player_car_controller.h"

void RaceLives::Start() {
    GameManager* g = gm.get();
    if (!g) return;
    while (GameManager::maxLives < lives)
        g->AddMaxLife();
    g->EarnMaxLife();
}

void RaceLives::Update() {
    PlayerCarController* c = car.get();
    if (!c || GameManager::isPaused || GameManager::currentLives > 0) return;
    // All the speed is lost to drag, whatever boost it drives onto.
    c->dragForce = 1;
}
