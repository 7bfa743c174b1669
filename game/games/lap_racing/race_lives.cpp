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
    // All the speed is lost to drag, whatever boost it drives onto, and the wreck stays where
    // it stopped: its lane no longer follows the finger, so it takes no more boosts and the
    // score stands while the countdown runs out.
    c->dragForce = 1;
    if (c->enabled()) c->SetEnabled(false);
}
