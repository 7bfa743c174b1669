#pragma once

#include "game/games/pillars/pillar_spawner.h"

/// The pillar spawner without a per-frame (or first-frame) step: it builds its lanes when
/// created and spawns a row only when something calls `SpawnRow` (the scenes bind it to the
/// clock's bar channel). The row size follows `currentRound`, which only grows where something
/// else raises it. The rows' cubes have no `PillarMove`, so they move on their own.
class CuberSpawner : public PillarSpawner {
  public:
    void Update() override {}
};
