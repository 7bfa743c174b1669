/*
 * Gives whichever of the two rewards are set when a collider tagged "Player" enters the trigger,
 * and ignores other colliders.
 */
#include "game/games/pillars/score_pillar_reward.h"

#include "engine/physics/collider.h"
#include "game/core/game_manager.h"
#include "game/core/play_reward.h"
#include "game/games/shared/bar_reward.h"

void ScorePillarReward::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    if (PlayReward* r = reward.get()) r->Give();
    if (BarReward* b = barReward.get()) b->Give();
}
