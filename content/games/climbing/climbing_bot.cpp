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
    const float played = Time::time - firstPlay_;
    if (played > hands.playSeconds - 1 || done_) {
        if (holding_) input->QueuePointerUp(input->pointerPosition());
        holding_ = false;
        done_ = true;
        return;
    }
    const Transform* at = runner->transform();
    // In its last seconds the bot keeps to one lane and lets go once the runner is on it, so
    // that the runner is left in the same place at any frame rate rather than wherever it was.
    const bool ending = played > hands.playSeconds - 3;
    if (!ending || lastLane_ > 1e8f) lastLane_ = ClearLane(*at, 2.6f, 7);
    const float lane = lastLane_;
    const Vector3 here = at->position();
    if (ending && std::fabs(lane - here.x) < 0.01f) {
        done_ = true;
        if (holding_) input->QueuePointerUp(input->pointerPosition());
        holding_ = false;
        return;
    }
    if (!ending && std::fabs(lane - here.x) < 0.12f) {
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
