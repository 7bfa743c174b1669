/*
 * Derives a camera's field of view from the screen size relative to a base size, rounded to whole
 * degrees and held within bounds. Start looks the camera up before fitting it, since both fits
 * give up without one.
 */
#include "game/services/screen_camera_adjustment.h"

#include <algorithm>
#include "engine/core/game_object.h"

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"

namespace {

int ClampFov(float fov, int minFov, int maxFov) {
    // std::clamp requires a low bound no greater than the high one, so a maximum below the minimum
    // is raised to it: bounds 60 and 50 make every result 60.
    return std::clamp(Mathf::RoundToInt(fov), minFov, std::max(minFov, maxFov));
}

}  // namespace

void ScreenCameraAdjustment::Start() {
    cam = GetComponent<Camera>();
    AdjustCameraFOV();
}

void ScreenCameraAdjustment::AdjustCameraFOV() {
    if (!cam) {
        Log::Warning("ScreenCameraAdjustment: no camera on '{}', view left as it is", name());
        return;
    }
    if (baseWidth <= 0 || baseHeight <= 0) {
        Log::Warning(
            "ScreenCameraAdjustment: base size {} x {} is not a screen, view left as it is",
            baseWidth, baseHeight);
        return;
    }
    // Single precision throughout, so the rounding matches the reference figures.
    float baseAspect = static_cast<float>(baseWidth) / static_cast<float>(baseHeight);
    float screenAspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    // A 750 x 1334 screen gives a ratio of 1 and keeps 70; 1080 x 2400 gives about 0.562 / 0.45 *
    // 70 = 87, which is then held to 80.
    float fov = baseAspect / screenAspect * static_cast<float>(baseFOV);
    cam->fieldOfView = static_cast<float>(ClampFov(fov, minFOV, maxFOV));
}

void ScreenCameraAdjustment::AdjustCameraFOVByWidth() {
    if (!cam) {
        Log::Warning("ScreenCameraAdjustment: no camera on '{}', view left as it is", name());
        return;
    }
    // Height plays no part: 825 pixels over a base of 750 give 1.1 * 70 = 77.
    float fov = static_cast<float>(Screen::width()) / static_cast<float>(baseWidth) *
                static_cast<float>(baseFOV);
    cam->fieldOfView = static_cast<float>(ClampFov(fov, minFOV, maxFOV));
}
