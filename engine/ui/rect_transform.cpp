/*
 * Computes where UI elements land on the screen. `frame()` climbs to the outermost canvas, takes
 * its root frame and applies `ChildFrame` once per level on the way back down. `ChildFrame` places
 * the rectangle with `Layout`, then adds the object's rotation and scale about the pivot. The
 * resulting `UiFrame` answers corner, hit and bounds queries in pixels.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

Affine2 Affine2::Inverse() const {
    float det = a * d - b * c;
    if (det == 0) return {0, 0, 0, 0, 0, 0};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The translation is undone after the linear part is inverted: scale 2 with tx 10 gives scale
    // 0.5 with tx -5, which sends 10 back to 0.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Vector2 UiFrame::Corner(int i) const {
    float x = (i == 1 || i == 2) ? rect.xMax() : rect.xMin();
    float y = (i >= 2) ? rect.yMax() : rect.yMin();
    return toScreen.Apply({x, y});
}

bool UiFrame::Contains(Vector2 screen) const {
    // Testing in the element's own space keeps hits exact for rotated elements, where the screen
    // bounds would be too large. The edges count as inside.
    Vector2 p = toScreen.Inverse().Apply(screen);
    return p.x >= rect.xMin() && p.x <= rect.xMax() && p.y >= rect.yMin() && p.y <= rect.yMax();
}

Rect UiFrame::ScreenBounds() const {
    Vector2 lo = Corner(0), hi = lo;
    for (int i = 1; i < 4; ++i) {
        Vector2 p = Corner(i);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Moves one corner and leaves the opposite one in place. With size 100, pivot 0.5 and position 0,
// the offsets are -50 and 50; setting the minimum to -30 gives size 80 and position 10, so the
// maximum is still 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 delta = v - offsetMin();
    sizeDelta -= delta;
    anchoredPosition += Mul(delta, Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 delta = v - offsetMax();
    sizeDelta += delta;
    anchoredPosition += Mul(delta, pivot);
}

void RectTransform::SetRect(Vector2 min, Vector2 max, Vector2 offMin, Vector2 offMax) {
    anchorMin = min;
    anchorMax = max;
    SetOffsetMin(offMin);
    SetOffsetMax(offMax);
}

Rect RectTransform::Layout(const Rect& parent, Vector2 anchorMin, Vector2 anchorMax,
                           Vector2 offsetMin, Vector2 offsetMax) {
    Vector2 size{parent.width, parent.height};
    Vector2 origin{parent.x, parent.y};
    // For example, a parent from -100 to 100 with anchors 0 and 1 and offsets 10 and -10 gives -90
    // to 90.
    Vector2 lo = origin + Mul(anchorMin, size) + offsetMin;
    Vector2 hi = origin + Mul(anchorMax, size) + offsetMax;
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

UiFrame RectTransform::ChildFrame(const UiFrame& parent, const GameObject& object) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    Rect r =
        rt ? Layout(parent.rect, rt->anchorMin, rt->anchorMax, rt->offsetMin(), rt->offsetMax())
           : parent.rect;
    Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    Vector2 size{r.width, r.height};
    Vector2 pivotPoint = Vector2{r.x, r.y} + Mul(pivot, size);
    // Rotation and scale act in the screen plane: the images of the x and y axes.
    const Transform* t = object.transform();
    // Only x and y of the turned axes are used below, so a turn about the y axis narrows the
    // element without perspective.
    Vector3 ax = t->localRotation * Vector3{t->localScale.x, 0, 0};
    Vector3 ay = t->localRotation * Vector3{0, t->localScale.y, 0};
    Affine2 local{ax.x, ax.y, ay.x, ay.y, pivotPoint.x, pivotPoint.y};
    UiFrame f;
    // The rectangle is restated with the pivot at the origin, which makes rotation and scale act
    // about it. `local` carries the offset to the pivot's place in the parent.
    f.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    f.toScreen = parent.toScreen * local;
    return f;
}

UiFrame RectTransform::frame() const {
    // The chain from the outermost canvas down to this object.
    std::vector<const GameObject*> chain;
    size_t canvasAt = SIZE_MAX;
    for (const Transform* t = transform(); t; t = t->parent()) {
        chain.push_back(t->gameObject());
        // Later hits overwrite earlier ones, so this ends at the outermost canvas.
        if (t->gameObject()->GetComponent<Canvas>()) canvasAt = chain.size() - 1;
    }
    UiFrame f;
    size_t start;
    if (canvasAt == SIZE_MAX) {
        // Without a canvas, the screen at one pixel per unit is the parent, and the topmost object
        // is laid out in it too.
        f = Canvas::ScreenFrame(1);
        start = chain.size();
    } else {
        f = chain[canvasAt]->GetComponent<Canvas>()->rootFrame();
        start = canvasAt;
    }
    // Runs from the canvas's child down to this object, at index 0. The canvas is left out because
    // `rootFrame()` already stands for it.
    for (size_t i = start; i-- > 0;)
        f = ChildFrame(f, *chain[i]);
    return f;
}
