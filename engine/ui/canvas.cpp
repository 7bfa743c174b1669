/*
 * Fits canvas units to the real screen and decides which canvases are drawn as roots, and in what
 * order. The scale from `ScaleFactor` feeds `ScreenFrame`, which divides the screen size by it and
 * puts it in the map back to pixels. `DrawOrder` works from the list that `OnEnable` and
 * `OnDisable` maintain.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/screen.h"

float Canvas::ScaleFactor(Vector2 screen, Vector2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    // Blending logarithms averages ratios: a screen twice the reference width at equal height
    // gives 1 and 0, so a match of 0.5 yields 2^0.5, about 1.41.
    float w = std::log2(screen.x / reference.x), h = std::log2(screen.y / reference.y);
    return std::exp2(Mathf::Lerp(w, h, match));
}

float Canvas::scaleFactor() const {
    return ScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())},
                       referenceResolution, matchWidthOrHeight);
}

UiFrame Canvas::ScreenFrame(float scale) {
    UiFrame f;
    f.rect = {0, 0, static_cast<float>(Screen::width()) / scale,
              static_cast<float>(Screen::height()) / scale};
    f.toScreen = Affine2::Scale(scale);
    return f;
}

UiFrame Canvas::rootFrame() const {
    return ScreenFrame(scaleFactor());
}

std::vector<Canvas*> Canvas::DrawOrder() {
    std::vector<Canvas*> out;
    for (Canvas* c : enabled_) {
        // A canvas inside another is part of the outer one's tree.
        bool nested = false;
        // Only an active, enabled ancestor counts; under a disabled one, this canvas is drawn as a
        // root itself.
        for (const Transform* t = c->transform()->parent(); t && !nested; t = t->parent())
            if (Canvas* outer = t->gameObject()->GetComponent<Canvas>();
                outer && outer->isActiveAndEnabled())
                nested = true;
        if (!nested) out.push_back(c);
    }
    // Stability keeps canvases with equal `sortingOrder` in the order they were enabled.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void Canvas::OnEnable() {
    enabled_.push_back(this);
}

void Canvas::OnDisable() {
    std::erase(enabled_, this);
}
