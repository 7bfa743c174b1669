#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class CuberSpawner;

/// The cube shooter's difficulty, which its spawner leaves to the scene: every
/// `spawner.threshold` rows it takes one step, as the pillar spawner does on its own (one more
/// cube a row from the second step on, up to the spawner's limit, and a higher speed factor),
/// and cuts `limitCutPerStep` seconds off the countdown's limit, so that the time each hit
/// gives back (a fraction of the limit) and the most the countdown can hold shrink with it;
/// the time left is kept, down to the new limit.
/// `startRound` is the step a game begins at. Stands still while the game is paused.
class CuberRamp : public Component {
  public:
    Ref<CuberSpawner> spawner;
    int startRound = 0;
    float limitCutPerStep = 0;

    void Start() override;
    void Update() override;
};
