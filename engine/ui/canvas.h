#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "engine/ui/rect_transform.h"

/// The root of a screen-space UI tree. Layout is in canvas units: the reference resolution's
/// pixels, scaled to the real screen by `scaleFactor`. Canvases draw over the 3D scene in
/// increasing `sortingOrder` (then the order they were enabled); inside one, later children
/// draw over earlier ones.
class Canvas : public Component {
  public:
    Canvas() { receivesFrameSteps_ = false; }

    Vector2 referenceResolution{750, 1334};
    /// 0 scales with the screen's width, 1 with its height, in between a blend (on a log
    /// scale, so matching 0.5 of a screen twice as wide and half as tall keeps scale 1).
    float matchWidthOrHeight = 0;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas's own frame: its rectangle (the screen in canvas units) from its bottom-left
    /// corner.
    UiFrame rootFrame() const;

    static float ScaleFactor(Vector2 screen, Vector2 reference, float match);
    /// The screen as a frame at `scale` pixels per unit.
    static UiFrame ScreenFrame(float scale);
    /// Active, enabled canvases in drawing order.
    static std::vector<Canvas*> DrawOrder();

    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<Canvas*> enabled_;
};
