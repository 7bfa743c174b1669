#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class PlayReward;

/// On the score pillar: the player's figure passing through it earns the reward, so a row
/// dodged keeps the countdown going.
class ScorePillarReward : public Component {
  public:
    Ref<PlayReward> reward;

    void OnTriggerEnter(Collider* other) override;
};
