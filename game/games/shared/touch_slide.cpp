/*
 * Samples the pointer's world x at press and again while the button is held; release zeroes both
 * samples together, so the difference reads 0 instead of keeping the last slide.
 */
#include "game/games/shared/touch_slide.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

void TouchSlide::ResetPoints() {
    startX = 0;
    lastXChecked = 0;
}

void TouchSlide::Start() {
    if (!cam) Log::Warning("TouchSlide: '{}' has no camera, the slide stays 0", name());
}

void TouchSlide::Update() {
    if (!cam) return;
    if (Input::GetMouseButtonDown(0)) startX = PointerX();
    if (Input::GetMouseButton(0)) {
        lastXChecked = PointerX();
    } else {
        ResetPoints();
    }
}

float TouchSlide::PointerX() const {
    Vector3 p = Input::mousePosition();
    return cam->ScreenToWorldPoint({p.x, p.y, slideZ}).x;
}
