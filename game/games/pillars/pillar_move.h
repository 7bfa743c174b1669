#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class MusicTiming;

/// Carries a pooled pillar from where it was spawned to the depth `zBounds`, timed so that it
/// arrives on a line of the music clock's note grid, then switches it off (back to its pool).
/// The travel runs on scaled game time while the grid runs on the audio clock: a pause stops
/// the pillar but not the song, so a pillar that was paused on its way arrives off the grid.
class PillarMove : public Component {
  public:
    enum class MoveType { TIME = 0, VELOCITY = 1 };

    MoveType movement = MoveType::TIME;
    /// TIME: the grid of the travel is 2 / round(speed x speed factor) bars. VELOCITY: world
    /// units per second.
    float speed = 2;
    /// Seconds the current travel takes.
    float moveTime = 0;
    /// World depth at which the travel ends.
    float zBounds = 0;
    /// Direction of VELOCITY travel.
    Vector3 moveDirection = {0, 0, -1};
    /// Scaled game time at which the travel began.
    float startTime = 0;
    /// The clock; the spawner sets it on every spawn.
    Ref<MusicTiming> timing;
    /// Height of the travel.
    float yPos = 3.5f;
    bool isMoving = false;
    /// Depth at which the current travel began.
    float startZ = 0;

    /// Game time since `startTime`, never below 0.
    float TimeElapsed() const;
    void StartMove();
    /// One frame of the travel.
    void MovePillar();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

  private:
    void SetHeight();
};
