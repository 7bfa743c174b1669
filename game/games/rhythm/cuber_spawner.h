#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/services/spawner.h"

class MusicTiming;

/// Spawns rows of cubes on distinct lanes, plus one row marker at its own position, each time
/// `SpawnRow` is called (the scenes bind it to the clock's bar channel). Lanes are world x
/// values: 0, 1, -1, 2, -2, ... up to floor(`radius`) - 1. It has no per-frame step, so the
/// row size, which follows `currentRound`, only grows where something else raises the round.
class CuberSpawner : public Spawner {
  public:
    /// Sets the lanes and the most cubes per row.
    float radius = 4;
    /// Pool tag of the row marker spawned with each row.
    std::string scorePillar;
    /// Cubes in the current row; recomputed for every row.
    int pillarsPerRow = 0;
    /// Lane positions (world x), built when created.
    std::vector<float> spawnPoints;
    Ref<MusicTiming> timing;
    int lastBar = 0;
    /// Rows per difficulty step (fixed).
    int threshold = 8;
    /// Difficulty step, shared by every spawner of rows; reset when one is created.
    static inline int currentRound = 0;
    /// Rows spawned since the last difficulty step.
    int rowCounter = 0;

    /// Builds the lanes and resets the difficulty step.
    void Init();
    /// One row: `pillarsPerRow` cubes on distinct random lanes, then the row marker.
    void SpawnRow();
    /// The spawner's position with x moved by a random amount in [-radius, radius]; a row
    /// takes only its y and z.
    Vector3 GetSpawnPosition() override;
    /// One cube at `pos`, no rotation.
    virtual GameObject* SpawnWithTime(Vector3 pos);

    void Awake() override { Init(); }

  private:
    void LoadSpawnPoints();
};
