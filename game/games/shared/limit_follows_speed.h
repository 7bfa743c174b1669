#pragma once

#include "engine/core/component.h"

/// Keeps the countdown's limit at most `share` of the rules' limit over the speed factor, as a
/// timer reset would set it, for games that never reset their timer: as the game speeds up,
/// the most the countdown holds, and any reward that is a share of it, shrink. The time left
/// is kept, down to the new limit. Stands still while the game is paused.
class LimitFollowsSpeed : public Component {
  public:
    float share = 1;

    void Update() override;
};
