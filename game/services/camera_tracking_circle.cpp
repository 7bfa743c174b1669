/*
 * Turns the camera to its target each late update, after moving it as the mode asks. `Circle` and
 * `Behind` set only the position, and the final `LookAt` works from wherever they left the camera.
 */
#include "game/services/camera_tracking_circle.h"

#include "engine/core/transform.h"
#include "game/services/camera_smoothing.h"

void CameraTrackingCircle::Start() {
    offset = transform()->position();
}

void CameraTrackingCircle::LateUpdate() {
    if (mode == TrackingMode::NONE || !target) return;
    Transform& goal = *target->transform();
    switch (mode) {
        case TrackingMode::DIRECT:
            // Turning only: the camera stays where it was placed.
            break;
        case TrackingMode::CIRCLE:
            Circle(goal.position());
            break;
        case TrackingMode::BEHIND:
            Behind(goal);
            break;
        case TrackingMode::NONE:
            return;
    }
    transform()->LookAt(goal.position());
}

void CameraTrackingCircle::Circle(Vector3 targetPosition) {
    float length = targetPosition.magnitude();
    // A target at the world's centre gives no side to circle to: hold the position.
    if (length <= 1e-5f) return;
    // A target at (3, 0, 4) with radius 10 gives (6, 0, 8): the camera stands on the target's side
    // of the centre, at its own starting height.
    Vector3 n = targetPosition / length * radius;
    Vector3 current = transform()->position();
    transform()->SetPosition(SmoothTowards(current, {n.x, offset.y, n.z}, smoothSpeed));
}

void CameraTrackingCircle::Behind(const Transform& targetTransform) {
    // Takes one component from each axis of the target. Unrotated, all three are 1 and the pull
    // equals `offset`; after a half turn about y, its x and z change sign.
    Vector3 pull{targetTransform.right().x * offset.x, targetTransform.up().y * offset.y,
                 targetTransform.forward().z * offset.z};
    Vector3 current = transform()->position();
    transform()->SetPosition(
        SmoothTowards(current, targetTransform.position() + pull, smoothSpeed));
}
