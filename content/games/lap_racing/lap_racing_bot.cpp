#include <algorithm>
#include <cmath>

#include "content/bots/autoplay.h"
#include "content/games/lap_racing/lap_racing.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/physics/rigidbody.h"
#include "game/games/lap_racing/boost_tile.h"
#include "game/games/lap_racing/car_controller.h"
#include "game/games/lap_racing/player_car_controller.h"
#include "game/games/shared/center_drag.h"

namespace content {
namespace {

constexpr float kPi = 3.14159265f;
// Height of the pointer on the screen while it drags (only its x matters).
constexpr float kDragY = 520;
// Pixels the finger moves per 60th of a second.
constexpr float kDragStep = 45;
// Track length, in world units, ahead of and behind the car in which a shadow blocks a lane.
constexpr float kLookAhead = 6;
constexpr float kLookBehind = 2.5f;
// Lateral distance, as a share of the track width, that clears a shadow.
constexpr float kClearance = 0.24f;

/// The lane to drive in: the take-able tile's lane, or the current one, moved to the nearest
/// lane that no shadow near the car blocks.
float ChooseLane(const PlayerCarController& car) {
    float want = car.circlePosition;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Boost")) {
        const BoostTile* tile = o->GetComponent<BoostTile>();
        if (tile && tile->IsOn()) want = car.LaneOf(o->transform()->position());
    }
    want = std::clamp(want, 0.05f, 0.95f);
    const Vector3 at = car.transform()->position();
    const float angle = RawCarController::AngleOf(at);
    const float radius = car.RadiusAt(car.circlePosition);
    std::vector<float> blocked;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Shadow")) {
        const auto* shadow = o->GetComponent<RawCarController>();
        if (!shadow || !o->activeInHierarchy()) continue;
        float d = RawCarController::AngleOf(o->transform()->position()) - angle;
        if (d > kPi) d -= 2 * kPi;
        if (d < -kPi) d += 2 * kPi;
        const float along = d * radius;
        if (along < kLookAhead && along > -kLookBehind) blocked.push_back(shadow->circlePosition);
    }
    float best = want;
    float bestCost = 1e9f;
    for (int i = 1; i <= 19; ++i) {
        const float lane = 0.05f * float(i);
        bool free = true;
        for (float b : blocked)
            free = free && std::fabs(lane - b) > kClearance;
        const float cost = std::fabs(lane - want) + (free ? 0.0f : 10.0f);
        if (cost < bestCost) {
            bestCost = cost;
            best = lane;
        }
    }
    return best;
}

}  // namespace

void LapRacingBot::Play(AutoplayBot& hands) {
    const PlayerCarController* car = PlayerCarController::Instance.get();
    GameObject* dragObject = GameObject::Find("Drag");
    const CenterDrag* drag = dragObject ? dragObject->GetComponent<CenterDrag>() : nullptr;
    InputModule* input = hands.input();
    if (!car || !drag || !input || drag->maxX <= drag->minX) return;
    if (Time::frameCount < busyUntil_) return;
    const float lane = ChooseLane(*car);
    const float now = std::clamp(car->circlePosition, 0.0f, 1.0f);
    if (std::fabs(lane - now) < 0.04f) return;
    auto pixel = [&](float l) {
        return Vector2{drag->minX + l * (drag->maxX - drag->minX), kDragY};
    };
    // The whole drag is scripted at once, so that it ends even if the game stops asking.
    // It presses where the car already is, so the lane changes only as the finger moves.
    const Vector2 from = pixel(now), to = pixel(lane);
    const float stride = kDragStep * std::max(Time::unscaledFrameSteps, 0.01f);
    const int steps = std::max(1, int(std::ceil(std::fabs(to.x - from.x) / stride)));
    const int frame = Time::frameCount;
    input->QueuePointerDown(from);
    std::vector<TimedInputEvent> gesture;
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        gesture.push_back(TimedInputEvent::AtFrame(
            frame + 1 + i, InputEvent::PointerMove(from + (to - from) * t)));
    }
    gesture.push_back(TimedInputEvent::AtFrame(frame + 2 + steps, InputEvent::PointerUp(to)));
    input->AddScript(gesture);
    busyUntil_ = frame + 3 + steps;
}

void StraightTrackBot::Play(AutoplayBot& hands) {
    const CarController* car = CarController::Instance.get();
    const Rigidbody* body = car ? car->rb.get() : nullptr;
    if (!body || BotTicks() - lastPushTick_ < 20) return;
    if (body->velocity().z >= 10) return;
    hands.PressKey(KeyCode::SPACE);
    lastPushTick_ = BotTicks();
}

}  // namespace content
