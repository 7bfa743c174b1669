#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/ray.h"
#include "engine/math/vector.h"

/// A perspective camera looking along its object's forward axis (+z).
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

    float aspect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;
    /// Pixels (origin bottom left); z is the distance in front of the camera along its
    /// forward axis.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// The point at depth `screen.z` along the forward axis under the pixel (screen.x, screen.y).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// From the near plane through the pixel.
    Ray ScreenPointToRay(Vector3 screen) const;
};
