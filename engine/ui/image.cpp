/*
 * Draws a picture or plain colour, whole or partly filled, as a triangle fan. `FillShape`
 * describes the visible part in the unit square, and `Populate` fits that square to the element's
 * rectangle, maps it to screen pixels and hands the triangles to the batch.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace {

// Where a ray from the square's centre at `degrees` leaves the unit square.
Vector2 EdgePoint(float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(r), std::sin(r)};
    // Stretches the direction until its larger component is 0.5, which lands on the border: 45
    // degrees gives the corner (1, 1).
    float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    Vector2 p = Vector2{0.5f, 0.5f} + d * t;
    return {Mathf::Clamp01(p.x), Mathf::Clamp01(p.y)};
}

// Returns the centre, the starting edge point, the corners passed and the end point. A quarter
// clockwise from the bottom gives (0.5, 0.5), (0.5, 0), (0, 0), (0, 0.5).
std::vector<Vector2> Radial(int origin, bool clockwise, float amount) {
    static constexpr float kStart[] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[Mathf::Clamp(origin, 0, 3)];
    float dir = clockwise ? -1.0f : 1.0f;
    float sweep = amount * 360;
    std::vector<Vector2> fan{{0.5f, 0.5f}, EdgePoint(start)};
    // The corners the wedge passes, in the order it reaches them.
    std::vector<float> corners;
    for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // The corner's distance from the start, in the direction of travel. Adding 720 keeps the
        // `fmod` argument positive. Clockwise from -90, the corner at 225 gives 405, then 45, so
        // it comes first.
        float s = std::fmod(dir * (c - start) + 720.0f, 360.0f);
        // A corner exactly at the sweep's end is skipped, because the end point added last already
        // covers it.
        if (s > 0 && s < sweep) corners.push_back(s);
    }
    std::sort(corners.begin(), corners.end());
    for (float s : corners)
        fan.push_back(EdgePoint(start + dir * s));
    fan.push_back(EdgePoint(start + dir * sweep));
    return fan;
}

}  // namespace

std::vector<Vector2> Image::FillShape(Type type, FillMethod method, int origin, bool clockwise,
                                      float amount) {
    // A simple image ignores the amount, so it is drawn whole even at 0.
    if (type == Type::SIMPLE) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float a = Mathf::Clamp01(amount);
    if (a <= 0) return {};
    switch (method) {
        case FillMethod::HORIZONTAL: {
            float x0 = origin == static_cast<int>(OriginHorizontal::RIGHT) ? 1 - a : 0;
            return {{x0, 0}, {x0 + a, 0}, {x0 + a, 1}, {x0, 1}};
        }
        case FillMethod::VERTICAL: {
            float y0 = origin == static_cast<int>(OriginVertical::TOP) ? 1 - a : 0;
            return {{0, y0}, {1, y0}, {1, y0 + a}, {0, y0 + a}};
        }
        case FillMethod::RADIAL_360:
            return Radial(origin, clockwise, a);
    }
    return {};
}

void Image::Populate(const UiFrame& frame, OverlayBatch& out) const {
    std::vector<Vector2> fan = FillShape();
    if (fan.size() < 3) return;
    Rect r = frame.rect;
    if (preserveAspect && sprite && r.width > 0 && r.height > 0) {
        float aspect = static_cast<float>(sprite->width()) / static_cast<float>(sprite->height());
        if (r.width / r.height > aspect) {
            // The rectangle is wider than the picture, so the height decides: a square sprite in
            // 200 x 100 becomes 100 wide, moved right by 50.
            float w = r.height * aspect;
            r = {r.x + (r.width - w) / 2, r.y, w, r.height};
        } else {
            float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) / 2, r.width, h};
        }
    }
    const Color c = drawColor();
    // The same unit point gives both position and texture coordinate, so a partial fill crops the
    // picture instead of squeezing it.
    auto vertex = [&](Vector2 u) {
        return OverlayVertex{frame.toScreen.Apply({r.x + u.x * r.width, r.y + u.y * r.height}), u,
                             c};
    };
    std::vector<OverlayVertex> tris;
    tris.reserve((fan.size() - 2) * 3);
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        tris.push_back(vertex(fan[0]));
        tris.push_back(vertex(fan[i]));
        tris.push_back(vertex(fan[i + 1]));
    }
    out.AddTriangles(sprite, tris.data(), tris.size());
}
