/*
 * Overwrites this object's rotation with one derived from its parent, so an earlier turn is lost.
 */
#include "game/services/lock_rotation.h"

#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

void LockRotation::LateUpdate() {
    Transform* parent = transform()->parent();
    if (!parent) return;
    transform()->SetRotation(Quaternion::AngleAxis(-parent->rotation().z, Vector3::forward()));
}
