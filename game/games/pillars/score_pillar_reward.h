#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class BarReward;
class PlayReward;

/// On the score pillar: the player's figure passing through it earns the reward, so a row
/// dodged keeps the countdown going.
class ScorePillarReward : public Component {
  public:
    Ref<PlayReward> reward;
    /// A share of a bar, given as well where it is set.
    Ref<BarReward> barReward;

    void OnTriggerEnter(Collider* other) override;
};
