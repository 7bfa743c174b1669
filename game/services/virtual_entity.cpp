/*
 * Copies only the target's position; rotation is left alone, and without a target nothing moves.
 */
#include "game/services/virtual_entity.h"

#include "engine/core/transform.h"

void VirtualEntity::LateUpdate() {
    if (target) transform()->SetPosition(target->position());
}
