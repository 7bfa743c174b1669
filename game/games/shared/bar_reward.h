#pragma once

#include "engine/core/component.h"

/// Gives the player `bars` bars of the song's time (at its tempo) for an authored event, so
/// that a game whose rows come on the bars rewards the same share of a bar at every tempo:
/// under one bar a row, even flawless play slowly loses time. Nothing while the game is paused
/// or over. Bind the event to `Give`.
class BarReward : public Component {
  public:
    float bars = 1;

    void Give();
};
