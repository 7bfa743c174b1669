/*
 * Tracks the enabled cameras and converts points between world, camera and screen space. The
 * conversions read the object's position and rotation, the field of view and the screen size at
 * each call, so nothing needs refreshing when these change.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"

Camera* Camera::main() {
    for (Camera* c : enabledCameras_)
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

void Camera::OnEnable() {
    enabledCameras_.push_back(this);
}

void Camera::OnDisable() {
    std::erase(enabledCameras_, this);
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

float Camera::FocalScale() const {
    float fov = std::clamp(fieldOfView, 1e-3f, 179.999f);
    return 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Quaternion inv = Quaternion::Inverse(transform()->rotation());
    // The inverse of "rotate, then move" is R⁻¹p + R⁻¹(-position), so the translation has to be
    // turned by the inverse rotation as well.
    Vector3 t = inv * -transform()->position();
    return Matrix4x4::TRS(t, inv, Vector3::one());
}

Matrix4x4 Camera::projectionMatrix() const {
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.999f), aspect(), nearClipPlane,
                                  farClipPlane);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 v = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
    // A point on the camera's own plane has no projection; nudge it just in front.
    float z = std::fabs(v.z) < 1e-7f ? 1e-7f : v.z;
    float c = FocalScale();
    float ndcX = c / aspect() * v.x / z;
    float ndcY = c * v.y / z;
    // The z returned is the real depth, not the nudged one. Behind the camera it is negative and x
    // and y come out mirrored, so callers have to check it.
    return {(ndcX + 1) * 0.5f * static_cast<float>(Screen::width()),
            (ndcY + 1) * 0.5f * static_cast<float>(Screen::height()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float ndcX = 2 * screen.x / static_cast<float>(Screen::width()) - 1;
    float ndcY = 2 * screen.y / static_cast<float>(Screen::height()) - 1;
    float c = FocalScale();
    // Reverses WorldToScreenPoint. At a depth of 0 every pixel gives the camera's own position,
    // which is why ScreenPointToRay asks for the near plane to get a direction.
    Vector3 v{ndcX * aspect() / c * screen.z, ndcY / c * screen.z, screen.z};
    return transform()->position() + transform()->rotation() * v;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
    return {origin, (origin - transform()->position()).normalized()};
}
