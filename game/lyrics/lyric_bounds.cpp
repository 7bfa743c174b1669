/*
 * Limits where an object may float, deactivating it past the top instead of clamping it.
 */
#include "game/lyrics/lyric_bounds.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

void LyricBounds::LateUpdate() {
    Transform* t = transform();
    Vector3 p = t->position();
    if (p.y > yMax) {
        gameObject()->SetActive(false);
        return;
    }
    // Swapped limits still form a valid range, which std::clamp requires.
    const float x = std::clamp(p.x, std::min(xMin, xMax), std::max(xMin, xMax));
    if (x == p.x) return;
    p.x = x;
    t->SetPosition(p);
}
