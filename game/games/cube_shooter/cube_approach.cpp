/*
 * Moves its object down world z on each unpaused frame and switches it off past the end depth.
 */
#include "game/games/cube_shooter/cube_approach.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/games/cube_shooter/cuber.h"

void CubeApproach::Update() {
    if (GameManager::isPaused) return;
    // Without a cube, as on a row marker, the movement goes on.
    if (const Cuber* c = cuber.get(); c && c->isShattered) return;
    Vector3 p = transform()->position();
    p.z -= speed * GameManager::speedFactor * Time::deltaTime;
    transform()->SetPosition(p);
    if (p.z < endZ) gameObject()->SetActive(false);
}
