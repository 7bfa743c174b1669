#include "content/bots/autoplay.h"
#include "content/games/soul_flight/soul_flight.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "game/games/soul_flight/soul_spawner.h"

namespace content {

void SoulFlightBot::Play(AutoplayBot& hands) {
    InputModule* input = hands.input();
    GameObject* flight = GameObject::Find("Flight");
    GameObject* soul = GameObject::Find("Soul");
    const SoulSpawner* spawner = flight ? flight->GetComponent<SoulSpawner>() : nullptr;
    Camera* camera = Camera::main();
    if (!input || !spawner || !soul || !camera || done_) return;
    if (started_ < 0) started_ = Time::time;

    const Vector3 at = soul->transform()->position();
    // The finger goes where the soul should be: the lane the spawner names, on the line where
    // the rows are timed to meet the figures.
    const Vector3 aim{spawner->SteerX(at.x), spawner->height, spawner->figureZ};
    const Vector3 p = camera->WorldToScreenPoint(aim);
    const Vector2 pixel{p.x, p.y};
    if (Time::time - started_ > steerSeconds) {
        // The release moves the soul once by the swipe; after that it hovers where it is.
        if (down_) input->QueuePointerUp(pixel);
        done_ = true;
        return;
    }
    if (!down_)
        input->QueuePointerDown(pixel);
    else
        input->QueuePointerMove(pixel);
    down_ = true;
}

}  // namespace content
