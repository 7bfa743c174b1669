#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class Camera;

/// Fits the camera's vertical field of view to the screen's aspect: the reference portrait
/// screen keeps `baseFOV`, narrower phones see wider, tablets narrower, within the bounds.
class ScreenCameraAdjustment : public Component {
  public:
    Ref<Camera> cam;
    int baseWidth = 750;
    int baseHeight = 1334;
    int minFOV = 60;
    int baseFOV = 70;
    int maxFOV = 80;

    /// Takes the camera on this object and fits it.
    void Start() override;
    void AdjustCameraFOV();
    /// The same fit by width alone; kept for scenes, the game itself never calls it.
    void AdjustCameraFOVByWidth();
};
