/*
 * Moves its object straight up in unpaused frames, through a step that `PlatformMove` shares.
 */
#include "game/games/climbing/enemy_cube.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"

void EnemyCube::Update() {
    if (GameManager::isPaused) return;
    Rise();
}

void EnemyCube::Rise() {
    // Speed 6, factor 1.5 and a 0.02 s frame give 0.18 units.
    transform()->SetPosition(transform()->position() +
                             Vector3{0, 1, 0} *
                                 (currentSpeed * Time::deltaTime * GameManager::speedFactor));
}
