#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class Cuber;

/// Brings a cube (or a row marker) down its lane toward the player's home at `speed` world
/// units a second times the speed factor, and switches it off (back to its pool) once past
/// `endZ`. A shattered cube stops where it broke. Stands still while the game is paused.
class CubeApproach : public Component {
  public:
    float speed = 3;
    float endZ = -12;
    /// The cube on the same object, if any.
    Ref<Cuber> cuber;

    void Update() override;
};
