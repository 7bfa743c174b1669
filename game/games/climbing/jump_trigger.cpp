/*
 * Fits its depth to the game's speed on enabling and calls `Jump` on a player that enters.
 */
#include "game/games/climbing/jump_trigger.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/game_manager.h"
#include "game/games/climbing/player_controller.h"

void JumpTrigger::OnEnable() {
    Vector3 scale = transform()->localScale;
    // Factor 1 keeps the full depth; factor 3 divides it by 1.5, so 4 becomes about 2.67.
    scale.z = baseScaleZ / ((GameManager::speedFactor - 1) * 0.25f + 1);
    transform()->localScale = scale;
}

void JumpTrigger::OnTriggerEnter(Collider* other) {
    if (!other || !other->gameObject()->CompareTag("Player")) return;
    if (auto* player = other->gameObject()->GetComponent<PlayerController>()) player->Jump();
}
