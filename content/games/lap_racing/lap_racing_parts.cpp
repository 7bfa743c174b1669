/*
 * Runs the rules that the racing scenes add to the cars. One component sets up the lives and stops
 * the car when they are gone, one shows the car's lane on a knob, and one scores the straight road
 * and ends its game. They work through references set from outside and skip a frame while the car
 * is unset.
 */
#include "content/games/lap_racing/lap_racing_parts.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/car_controller.h"
#include "game/games/lap_racing/player_car_controller.h"

namespace content {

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

void LaneKnob::LateUpdate() {
    const PlayerCarController* c = car.get();
    RectTransform* k = knob.get();
    if (!c || !k) return;
    // Both anchors get the same value, so the knob slides along the strip without changing its
    // width.
    const float x = std::clamp(c->circlePosition, 0.0f, 1.0f);
    k->anchorMin.x = x;
    k->anchorMax.x = x;
}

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
        // A shadow counts once it is at least one unit behind: with the car at z 26, one at 25
        // scores and one at 25.5 waits. The flag stops a second point if it gets ahead again.
        if (passed_[i] || !s || s->transform()->position().z > z - 1) continue;
        passed_[i] = true;
        GameManager::AddToScoreSingle();
        onPass.Invoke();
    }
    // Tested after the loop, so a shadow passed in the final frame still scores before the game
    // ends.
    if (z < roadEnd) return;
    finished_ = true;
    GameManager::AddToScoreSpecial();
    if (GameManager* g = gm.get()) g->EndGame();
}

}  // namespace content
