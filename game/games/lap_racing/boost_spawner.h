#pragma once

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/services/spawner.h"

class GameManager;
class LyricSpawner;
class Timer;

/// Places boost tiles, one at a time, at random spots on a line through itself, and owns a
/// trigger volume: when the player's car leaves it, the lives are refilled if a tile was taken
/// on the way through, and one life is lost otherwise.
class BoostSpawner : public Spawner {
  public:
    /// Length of the line the tiles are placed on, centred on the spawner.
    float radius = 10;
    /// The line runs along the world z axis when set, along x otherwise.
    bool zSpawner = false;
    /// The countdown of a delayed spawn.
    Ref<Timer> spawnTimer;
    /// A delayed spawn is waiting.
    bool timerOn = false;
    /// A tile has been taken since the car last left the volume.
    bool goalReached = false;
    /// The `shownFrom` of the next tile, when a hand-over knows it; negative otherwise.
    double nextShownFrom = -1;
    Ref<GameManager> gm;
    Ref<LyricSpawner> lyrics;

    void SpawnBoost();
    void SpawnBoost(float delay);
    void CheckSpawnTimer();
    Vector3 GetSpawnPosition() override;
    void SpawnLyrics(Vector3 location);

    void Start() override { SpawnBoost(); }
    void OnTriggerExit(Collider* other) override;
};
