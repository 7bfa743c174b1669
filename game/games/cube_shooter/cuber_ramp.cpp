#include "game/games/cube_shooter/cuber_ramp.h"

#include "game/core/game_manager.h"
#include "game/games/cube_shooter/cuber_spawner.h"

void CuberRamp::Start() {
    // After the spawner's creation, which starts the step again at 0.
    CuberSpawner::currentRound = startRound;
}

void CuberRamp::Update() {
    if (GameManager::isPaused) return;
    CuberSpawner* s = spawner.get();
    if (!s || s->rowCounter < s->threshold) return;
    CuberSpawner::currentRound += 1;
    s->rowCounter = 0;
    GameManager::IncreaseSpeedFactor();
    if (limitCutPerStep <= 0) return;
    // Only the most the countdown can hold shrinks: giving the cut back as time keeps what is
    // left as it was, unless that is more than the new limit.
    GameManager::AddToTimeLimit(-limitCutPerStep);
    GameManager::AddTime(limitCutPerStep);
}
