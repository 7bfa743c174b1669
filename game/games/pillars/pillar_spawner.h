#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/services/spawner.h"

class GameObject;
class MusicTiming;

/// Spawns a row of pillars on the first frame of every new bar of the music clock: pillars on
/// distinct lanes (world x) at the spawner's height and depth, and a score pillar at the
/// spawner itself. Every `threshold` rows the game steps up: one more pillar per row, up to
/// floor(`radius`), and a higher speed factor, which also shortens the pillars' travel.
/// `item` is the pillars' pool tag.
class PillarSpawner : public Spawner {
  public:
    /// Sets the lanes and the most pillars per row.
    float radius = 4;
    /// Pool tag of the score pillar.
    std::string scorePillar;
    /// Pillars in the current row.
    int pillarsPerRow = 0;
    /// Lane x positions: 0, 1, -1, 2, -2, ... up to +-(floor(radius) - 1).
    std::vector<float> spawnPoints;
    Ref<MusicTiming> timing;
    /// Bar position of the last row.
    int lastBar = 0;
    /// Rows per difficulty step.
    int threshold = 8;
    /// The difficulty step, shared by every pillar spawner; a new spawner starts it again.
    static inline int currentRound = 0;
    /// Rows since the last difficulty step.
    int rowCounter = 0;
    /// The pillars of the last row, for the player's helpers.
    std::vector<Ref<GameObject>> lastRow;

    /// Builds the lanes and starts the difficulty again.
    void Init();
    /// One row of pillars and its score pillar.
    void SpawnRow();
    /// The spawner's position with x moved by up to `radius` either way.
    Vector3 GetSpawnPosition() override;
    /// One pillar at `pos`, handed the clock.
    virtual void SpawnWithTime(Vector3 pos);
    /// Whether a pillar of the last row, still on its way, lies within `halfWidth` of world x
    /// `x` and has not yet passed the depth `z`.
    bool RowBlocks(float x, float halfWidth, float z) const;

    void Awake() override { Init(); }
    void Update() override;

  private:
    void LoadSpawnPoints();
    void HandTiming(GameObject* pillar);
};
