/*
 * Gives the linked reward when a collider tagged Player enters; other colliders and an unset
 * reward do nothing.
 */
#include "content/games/pillars/pillar_rewards.h"

#include "content/rig/play_reward.h"
#include "engine/physics/collider.h"
#include "game/core/game_manager.h"

namespace content {

void ScorePillarReward::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (PlayReward* r = reward.get()) r->Give();
}

}  // namespace content
