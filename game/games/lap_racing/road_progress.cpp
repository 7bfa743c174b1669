/*
 * Compares the player's car with the shadow cars along z on each unpaused frame, scoring each one
 * as it is passed, and ends the game once the car reaches `roadEnd`. `passed_` runs parallel to
 * `shadows` so that a shadow scores once.
 */
#include "game/games/lap_racing/road_progress.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/car_controller.h"

float RoadProgress::Progress() const {
    const CarController* c = car.get();
    if (!c || roadEnd <= 0) return 0;
    return std::clamp(c->transform()->position().z / roadEnd, 0.0f, 1.0f);
}

void RoadProgress::Update() {
    const CarController* c = car.get();
    if (!c || finished_ || GameManager::isPaused) return;
    const float z = c->transform()->position().z;
    passed_.resize(shadows.size(), false);
    for (size_t i = 0; i < shadows.size(); ++i) {
        const CarController* s = shadows[i].get();
        // With the car at z 50, a shadow at 49 scores and one at 49.5 still waits.
        if (passed_[i] || !s || s->transform()->position().z > z - 1) continue;
        passed_[i] = true;
        GameManager::AddToScoreSingle();
        onPass.Invoke();
    }
    if (z < roadEnd) return;
    finished_ = true;
    GameManager::AddToScoreSpecial();
    if (GameManager* g = gm.get()) g->EndGame();
}
