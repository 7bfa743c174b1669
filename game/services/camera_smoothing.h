#pragma once

#include "engine/math/vector.h"

/// One frame of the cameras' easing: `fraction` of the way from `current` to `goal`.
inline Vector3 SmoothTowards(Vector3 current, Vector3 goal, float fraction) {
    return current + (goal - current) * fraction;
}
