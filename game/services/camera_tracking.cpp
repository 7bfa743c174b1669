/*
 * Eases the camera towards the target's position plus its own starting position.
 */
#include "game/services/camera_tracking.h"

#include "engine/core/transform.h"
#include "game/services/camera_smoothing.h"

void CameraTracking::Start() {
    offset = transform()->position();
}

void CameraTracking::LateUpdate() {
    if (!trackingOn || !target) return;
    Vector3 current = transform()->position();
    Vector3 goal = target->transform()->position() + offset;
    // With no distance left on x, the easing leaves it alone.
    if (!xFollow) goal.x = current.x;
    transform()->SetPosition(SmoothTowards(current, goal, smoothSpeed));
}
