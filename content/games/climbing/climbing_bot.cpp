#include <cmath>

#include "content/bots/autoplay.h"
#include "content/games/climbing/climbing.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "game/games/climbing/clear_lane.h"

namespace content {

void ClimbingBot::Play(AutoplayBot& hands) {
    GameObject* runner = GameObject::Find("Runner");
    Camera* cam = Camera::main();
    InputModule* input = hands.input();
    if (!runner || !cam || !input) return;
    if (firstPlay_ < 0) firstPlay_ = Time::time;
    if (Time::time - firstPlay_ > hands.playSeconds - 1) {
        if (holding_) input->QueuePointerUp(input->pointerPosition());
        holding_ = false;
        return;
    }
    const Transform* at = runner->transform();
    const float lane = ClearLane(*at, 2.6f, 7);
    const Vector3 here = at->position();
    if (std::fabs(lane - here.x) < 0.12f) {
        if (holding_) input->QueuePointerUp(input->pointerPosition());
        holding_ = false;
        return;
    }
    const Vector3 screen = cam->WorldToScreenPoint({lane, here.y, here.z});
    const Vector2 point{screen.x, screen.y};
    if (holding_) {
        input->QueuePointerMove(point);
    } else {
        input->QueuePointerDown(point);
        holding_ = true;
    }
}

}  // namespace content
