#pragma once

#include "engine/core/time.h"
#include "engine/math/vector.h"

/// One frame of the cameras' easing: `fraction` of the way from `current` to `goal` per 60th of
/// a second, in real time so that a camera settles through a pause too.
inline Vector3 SmoothTowards(Vector3 current, Vector3 goal, float fraction) {
    return current + (goal - current) * Time::StepFraction(fraction, Time::unscaledFrameSteps);
}
