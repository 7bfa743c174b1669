/*
 * Moves the knob by its anchors to follow the car's lane, clamped to 0 to 1.
 */
#include "content/games/lap_racing/lane_knob.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "game/games/lap_racing/player_car_controller.h"

namespace content {

void LaneKnob::LateUpdate() {
    const PlayerCarController* c = car.get();
    RectTransform* k = knob.get();
    if (!c || !k) return;
    const float x = std::clamp(c->circlePosition, 0.0f, 1.0f);
    // Equal anchors keep the knob from stretching; lane 0.25 puts both at a quarter.
    k->anchorMin.x = x;
    k->anchorMax.x = x;
}

}  // namespace content
