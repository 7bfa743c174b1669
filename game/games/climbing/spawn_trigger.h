#pragma once

#include "engine/core/component.h"

/// A trigger volume that starts the cube spawner's next stretch when the runner passes it.
class SpawnTrigger : public Component {
  public:
    /// Finds the spawner by its object's name, "@CUBE_SPAWNER"; none, nothing happens.
    void OnTriggerEnter(Collider* other) override;
};
