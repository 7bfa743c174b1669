#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"

/// A perspective camera looking along its object's forward axis (+z). Only the position and
/// rotation of its object count; scale is ignored.
class Camera : public Component {
  public:
    Camera() { receivesFrameSteps_ = false; }

    /// Vertical field of view in degrees.
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    /// Cameras draw in increasing depth order.
    float depth = 0;

    /// The first active, enabled camera whose object is tagged "MainCamera", or null.
    static Camera* main();
    /// Every active, enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras() { return enabledCameras_; }

    /// The screen's width over its height.
    float aspect() const;
    /// World to the camera's own left-handed space (x right, y up, z forward).
    Matrix4x4 worldToCameraMatrix() const;
    /// Camera space to GL clip space.
    Matrix4x4 projectionMatrix() const;
    /// Pixels (origin bottom left); z is the distance in front of the camera along its
    /// forward axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The point at depth `screen.z` along the forward axis under the pixel (screen.x, screen.y).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// From the near plane through the pixel, away from the camera.
    Ray ScreenPointToRay(Vector3 screen) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    /// 1 / tan(fieldOfView / 2), with the angle kept inside (0, 180) degrees.
    float FocalScale() const;

    static inline std::vector<Camera*> enabledCameras_;
};
