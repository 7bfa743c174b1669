/*
 * Looks the spawner up anew at each player entry and asks it for a stretch.
 */
#include "game/games/climbing/spawn_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/games/climbing/enemy_cube_spawner.h"

void SpawnTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    GameObject* spawnerObject = GameObject::Find("@CUBE_SPAWNER");
    if (!spawnerObject) return;
    // Physics time, flagged as such; while a stretch is running the call changes nothing.
    if (auto* spawner = spawnerObject->GetComponent<EnemyCubeSpawner>())
        spawner->StartSpawnLoop(float(Time::fixedTime), true);
}
