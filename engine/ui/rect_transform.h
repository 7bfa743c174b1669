#pragma once

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector.h"

/// A 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    /// The inverse map; a degenerate one (zero scale) maps everything to the origin.
    Affine2 Inverse() const;
    static Affine2 Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(float s) { return {s, 0, 0, s, 0, 0}; }
};

/// Where a UI element is this frame: its rectangle relative to its pivot in canvas units,
/// and the map from that space to screen pixels (which includes the canvas scale and the
/// rotation and scale of the element's transform and its parents').
struct UiFrame {
    Rect rect;
    Affine2 toScreen;

    /// Corner `i` in pixels: 0 bottom left, 1 bottom right, 2 top right, 3 top left.
    Vector2 Corner(int i) const;
    /// Whether a screen pixel position falls inside the rectangle.
    bool Contains(Vector2 screen) const;
    /// The bounds of the four corners in pixels.
    Rect ScreenBounds() const;
};

/// The layout of a UI element inside its parent's rectangle: the anchor corners are
/// fractions of the parent's rectangle (0 left/bottom, 1 right/top); the offsets are in
/// canvas units (reference pixels) from those anchors. The object's transform rotation and
/// scale apply about the pivot; its position is not used. An object under a canvas without a
/// rect transform fills its parent.
class RectTransform : public Component {
  public:
    RectTransform() { receivesFrameSteps_ = false; }

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    /// The pivot's offset from the anchor point (the pivot-weighted point between the anchors).
    Vector2 anchoredPosition{0, 0};
    /// The size beyond the anchors' distance (the full size when both anchors are equal).
    Vector2 sizeDelta{100, 100};
    /// The point turned and scaled about, as fractions of the element's own rectangle.
    Vector2 pivot{0.5f, 0.5f};

    /// The bottom-left corner's offset from the bottom-left anchor.
    Vector2 offsetMin() const { return anchoredPosition - Mul(sizeDelta, pivot); }
    /// The top-right corner's offset from the top-right anchor.
    Vector2 offsetMax() const { return anchoredPosition + Mul(sizeDelta, Vector2{1, 1} - pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// Sets anchors and both corner offsets at once.
    void SetRect(Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax);

    /// Lays out a child in a parent rectangle given relative to the parent's pivot; returns
    /// the child's rectangle in the same space.
    static Rect Layout(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin,
                       Vector2 offsetMax);
    /// The frame of `object` as a child of `parent`'s frame.
    static UiFrame ChildFrame(const UiFrame& parent, const GameObject& object);
    /// This element's frame now, found through its parents up to the outermost canvas.
    UiFrame frame() const;
    /// The element's bounds in screen pixels.
    Rect ScreenRect() const { return frame().ScreenBounds(); }

    static Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
};
