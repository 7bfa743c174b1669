#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;
class PlayReward;

namespace content {

/// On the score pillar: the player's figure passing through it earns the reward, so a row
/// dodged keeps the countdown going.
class ScorePillarReward : public Component {
  public:
    Ref<PlayReward> reward;

    void OnTriggerEnter(Collider* other) override;
};

/// The pillars end the game when the last life is lost: a hit on a pillar is the player's
/// mistake here, as the countdown is refilled by every row dodged.
class OutOfLives : public Component {
  public:
    Ref<GameManager> gm;

    void Update() override;
};

}  // namespace content
