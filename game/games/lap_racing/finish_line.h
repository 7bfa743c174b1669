#pragma once

#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/services/spawner.h"

class RawCarController;

/// The line across the track at angle 0. It counts the player's entries, raises the speed
/// factor on each, scores from the third, and from the second on releases a shadow car from
/// its pool when the player leaves it. A shadow that enters it starts its next lap.
///
/// The player's car starts at angle 0, inside the line: the physics reports that overlap as
/// an entry on the first step, so the start counts as the first crossing and the first
/// shadow leaves after the player's first full lap.
class FinishLine : public Spawner {
  public:
    /// The player's car.
    Ref<RawCarController> player;
    /// Where the next shadow is taken from the pool: the player's last entry position.
    Vector3 spawnPosition;
    /// Handed to the shadow's `ResetTimeCounter`, which ignores it.
    float backStep = -0.25f;
    /// The player's entries.
    int laps = 0;
    /// Angular speed for the next shadow.
    float shadowSpeed = 0;
    /// Raised after each of the player's entries, for the scene's rewards.
    EventList<> onPlayerEntry;

    void SpawnShadow();

    void Start() override { laps = 0; }
    void OnTriggerEnter(Collider* other) override;
    void OnTriggerExit(Collider* other) override;
};
