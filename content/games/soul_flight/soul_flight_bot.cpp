#include <algorithm>
#include <cmath>

#include "content/bots/autoplay.h"
#include "content/games/soul_flight/soul_flight.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/games/shared/center_drag.h"
#include "game/games/soul_flight/soul_spawner.h"

namespace content {
namespace {

// How near its aim (world units) the soul is when it counts as there.
constexpr float kSettled = 0.05f;
// Seconds into the game of the first press.
constexpr float kFirstPress = 1.5f;

}  // namespace

void SoulFlightBot::Play(AutoplayBot& hands) {
    InputModule* input = hands.input();
    GameObject* flight = GameObject::Find("Flight");
    GameObject* soul = GameObject::Find("Soul");
    const SoulSpawner* spawner = flight ? flight->GetComponent<SoulSpawner>() : nullptr;
    Camera* camera = Camera::main();
    if (!input || !spawner || !soul || !camera || done_) return;
    if (started_ < 0) started_ = Time::time;

    const Vector3 at = soul->transform()->position();
    const float played = Time::time - started_;
    // The finger goes where the soul should be: the lane the spawner names, on the line where
    // the rows are timed to meet the figures. After the steering time it goes back to where it
    // pressed, so that the swipe that the release throws the soul by comes to nothing and the
    // soul hovers where it was taken, whatever the frame rate.
    const bool ending = down_ && played > steerSeconds;
    const Vector3 start = CenterDrag::StartValue();
    const Vector3 aim = ending ? Vector3{start.x, spawner->height, start.z}
                               : Vector3{spawner->SteerX(at.x), spawner->height, spawner->figureZ};
    const Vector3 p = camera->WorldToScreenPoint(aim);
    const Vector2 pixel{p.x, p.y};
    // The finger is lifted while the bot is still called: before the menu bot's playing time
    // ends, before the countdown runs out and with the last life, so that no game ends with
    // it held down (a held finger would swallow the press on the game-over panel).
    const bool settled = std::fabs(at.x - aim.x) < kSettled && std::fabs(at.z - aim.z) < kSettled;
    const bool lift = (ending && settled) || played > hands.playSeconds - 0.5f ||
                      GameManager::GetTimeLeft() < 0.3f ||
                      (GameManager::maxLives > 1 && GameManager::currentLives <= 1);
    if (lift) {
        // The release moves the soul once by the swipe; after that it hovers where it is.
        if (down_) input->QueuePointerUp(pixel);
        done_ = true;
        return;
    }
    // The first press waits for the camera to come to rest over the soul: the press point is
    // where the swipe that the final release throws the soul by is measured from, and a moving
    // camera would put it elsewhere at every frame rate.
    if (!down_ && played < kFirstPress) return;
    if (!down_)
        input->QueuePointerDown(pixel);
    else
        input->QueuePointerMove(pixel);
    down_ = true;
}

}  // namespace content
