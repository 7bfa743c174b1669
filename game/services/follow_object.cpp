/*
 * Each late update takes the target's position afresh, then puts the starting values back on the
 * locked axes.
 */
#include "game/services/follow_object.h"

#include "engine/core/transform.h"

void FollowObject::Start() {
    lockPosition = transform()->position();
}

void FollowObject::LateUpdate() {
    if (!target) return;
    Vector3 p = target->position();
    if (lockX) p.x = lockPosition.x;
    if (lockY) p.y = lockPosition.y;
    if (lockZ) p.z = lockPosition.z;
    transform()->SetPosition(p);
    if (!lookUp) return;
    transform()->SetForward(target->forward());
    // Comes after SetForward, which would otherwise overwrite this turn about the object's own up
    // axis.
    transform()->Rotate(Vector3::up(), -15, Space::SELF);
}
