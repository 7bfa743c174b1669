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
// Pixels the finger moves in a second.
constexpr float kFingerSpeed = 2700;
// Two cars touch closer than a car's length along the track and its width across it (world
// units); the bot keeps these margins beyond them, so that a frame or a step earlier or later
// never decides a touch.
constexpr float kCarLength = 1.6f;
constexpr float kCarWidth = 0.9f;
constexpr float kAlongMargin = 1.4f;
constexpr float kAcrossMargin = 0.2f;
// A boost tile is taken by a car within this share of the track width of its middle (it is
// taken up to a quarter of the width off).
constexpr float kTileReach = 0.15f;
// Seconds ahead that the bot foresees: a lane the car would touch a shadow in within
// `kDanger` is out unless every lane is, and one that it would touch one in later is worth a
// little less than one that stays clear.
constexpr float kDanger = 1.2f;
constexpr float kForesight = 2.5f;
constexpr float kSample = 0.02f;
// The lanes the car leaves the finish line in, and so the shadows' lanes: by the outer edge,
// or by the inner one when a shadow there is in the way (not on it: the line's trigger ends
// there, and a car on it could leave it as soon as it came in, releasing a shadow on
// itself); the lanes it drives in otherwise (a car's width and more from both; every boost
// tile is within reach of them); the angles (radians) before and after the line's middle in
// which it keeps to a shadows' lane, with time to get there before it reaches the line.
constexpr float kShadowLanes[] = {0.95f, 0.1f};
constexpr float kLowestLane = 0.35f;
constexpr float kHighestLane = 0.65f;
constexpr float kFinishBefore = 1.6f;
constexpr float kFinishAfter = 0.5f;
// What the lane it is heading for gains over the others when it picks again.
constexpr float kStay = 0.01f;
// How often a second the bot looks at the track and picks its lane.
constexpr double kChoicesPerSecond = 30;

/// A shadow as the car sees it: its lane, how far ahead of the car it is along the track
/// (world units, negative behind), how fast that distance changes and how fast that changes
/// (the car's drag).
struct Shadow {
    float lane;
    float along;
    float rate;
    float accel;
};

/// What the bot sees of the track: at 60 frames a second, the cars where the last frame put
/// them, a 60th before the choice is due. Other frame rates see that same moment: the cars
/// `lag` seconds on from their last frame's angle (back, when the frames are shorter than a
/// 60th), and the car's lane then as `lane`.
struct Sight {
    bool at60 = true;
    double lag = 0;
    float lane = 0;
    /// The game time it shows, and the car's speed then.
    double moment = 0;
    float speed = 0;
};

float AngleIn(const Sight& sight, const RawCarController& car) {
    if (sight.at60) return RawCarController::AngleOf(car.transform()->position());
    const float a = std::fmod(car.timeCounter + car.Velocity() * float(sight.lag), 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

/// The sight for a choice due at game time `due`, made in the frame at `now`, whose finger is
/// at lane `finger` (where the car goes in this frame), with the car's lanes of the last
/// frames (newest first, the last frame's included).
Sight SightFor(const PlayerCarController& car, double due, double now, float finger,
               const std::array<std::pair<double, float>, 4>& lanes) {
    Sight sight;
    sight.lane = std::clamp(car.circlePosition, 0.0f, 1.0f);
    sight.moment = now;
    sight.speed = car.Velocity();
    if (Time::frameSteps == 1 || Time::deltaTime <= 0) return sight;
    sight.at60 = false;
    const double frame = Time::deltaTime;
    const double at = now - due < frame ? due : now;
    sight.moment = at - 1.0 / 60;
    sight.lag = sight.moment - (now - frame);
    sight.speed = car.activeSpeed * (1 - car.DragAfter(float(sight.lag)));
    if (sight.lag >= 0) {
        const double share = std::clamp(sight.lag / frame, 0.0, 1.0);
        sight.lane = std::clamp(sight.lane + float(share) * (finger - sight.lane), 0.0f, 1.0f);
        return sight;
    }
    // Between two of the last frames' lanes.
    for (size_t i = 0; i + 1 < lanes.size(); ++i) {
        const auto [newer, newLane] = lanes[i];
        const auto [older, oldLane] = lanes[i + 1];
        if (older > sight.moment || newer <= older) continue;
        const double share = std::clamp((sight.moment - older) / (newer - older), 0.0, 1.0);
        sight.lane = std::clamp(oldLane + float(share) * (newLane - oldLane), 0.0f, 1.0f);
        break;
    }
    return sight;
}

std::vector<Shadow> Shadows(const PlayerCarController& car, float carAccel, const Sight& sight) {
    const float angle = AngleIn(sight, car);
    const float radius = car.RadiusAt(sight.lane);
    std::vector<Shadow> all;
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Shadow")) {
        const auto* shadow = o->GetComponent<RawCarController>();
        if (!shadow || !o->activeInHierarchy()) continue;
        float d = AngleIn(sight, *shadow) - angle;
        if (d > kPi) d -= 2 * kPi;
        if (d < -kPi) d += 2 * kPi;
        all.push_back({shadow->circlePosition, d * radius,
                       (shadow->Velocity() - sight.speed) * radius, -carAccel * radius});
    }
    return all;
}

/// Seconds from now until the car, moving from lane `from` to lane `to` at `laneSpeed` lanes a
/// second and staying there, would come within the margins of a shadow; `kForesight` when it
/// stays clear that long.
float TimeToTouch(float from, float to, float laneSpeed, const std::vector<Shadow>& shadows,
                  float trackWidth) {
    const float across = (kCarWidth + kAcrossMargin) / trackWidth;
    const float reach = kCarLength + kAlongMargin;
    const float travel = std::fabs(to - from) / laneSpeed;
    auto touches = [&](float t) {
        const float lane = t >= travel ? to : from + (to - from) * (t / travel);
        for (const Shadow& s : shadows) {
            const float along = s.along + (s.rate + 0.5f * s.accel * t) * t;
            if (std::fabs(lane - s.lane) < across && std::fabs(along) < reach) return true;
        }
        return false;
    };
    for (float t = 0; t < kForesight; t += kSample) {
        if (!touches(t)) continue;
        if (t == 0) return 0;
        // The touch's moment between two samples, so that a sight a little later or earlier
        // gives a time a little later or earlier rather than one a whole sample apart.
        float clear = t - kSample;
        for (int i = 0; i < 8; ++i) {
            const float mid = 0.5f * (clear + t);
            (touches(mid) ? t : clear) = mid;
        }
        return t;
    }
    return kForesight;
}

/// The lane to drive in. The shadows keep the lane in which the car left the finish line, so
/// the bot leaves it at an edge of the track and drives the rest of the lap between, in the
/// lane of the boost tile that can be taken (or where it is): the shadows then stay out of
/// the car's way. Among the lanes it can reach, it keeps to those that stay clear of every
/// shadow; with none clear, the one whose touch comes last.
float ChooseLane(const PlayerCarController& car, const Sight& sight, float previous,
                 float laneSpeed, float carAccel, float& edge) {
    const float now = sight.lane;
    const float angle = AngleIn(sight, car);
    const bool finish = angle > 2 * kPi - kFinishBefore || angle < kFinishAfter;
    const std::vector<Shadow> shadows = Shadows(car, carAccel, sight);
    const float width = car.rightSideRadius - car.leftSideRadius;
    float want = std::clamp(now, kLowestLane, kHighestLane);
    for (GameObject* o : GameObject::FindGameObjectsWithTag("Boost")) {
        const BoostTile* tile = o->GetComponent<BoostTile>();
        if (!tile || !tile->IsOn() || (!sight.at60 && tile->shownFrom > sight.moment + 1e-6))
            continue;
        want = car.LaneOf(o->transform()->position());
    }
    // The edge is chosen once a lap, as the car nears the line: the one it is nearer, unless
    // the other one is clear for longer.
    if (!finish) edge = -1;
    if (finish && edge < 0) {
        float edgeTouch = -1;
        for (float e : kShadowLanes) {
            const float touch =
                TimeToTouch(now, e, laneSpeed, shadows, width) - 0.01f * std::fabs(e - now);
            if (touch > edgeTouch) {
                edgeTouch = touch;
                edge = e;
            }
        }
    }
    if (finish) want = edge;
    float best = now;
    float bestCost = 1e9f;
    for (int i = 0; i <= 20; ++i) {
        const float lane = 0.05f * float(i);
        if (!finish && (lane < kLowestLane - 1e-4f || lane > kHighestLane + 1e-4f)) continue;
        const float touch = TimeToTouch(now, lane, laneSpeed, shadows, width);
        const float off = std::fabs(lane - want);
        float cost = touch < kDanger
                         ? 100 - touch
                         : (off > kTileReach ? 1 + off : 0.1f * off) + (kForesight - touch) * 0.2f;
        // The lane it is heading for already wins ties and near ties: a hair's difference
        // in what it sees (a frame rate's) then does not send it elsewhere.
        if (std::fabs(lane - previous) < 1e-4f) cost -= kStay;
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
    const float span = drag->maxX - drag->minX;
    auto pixel = [&](float l) { return drag->minX + l * span; };
    const float now = std::clamp(car->circlePosition, 0.0f, 1.0f);
    // The finger stays on the screen and slides towards the chosen lane at a hand's speed.
    if (!Input::GetMouseButton(0)) {
        input->QueuePointerDown({pixel(now), kDragY});
        lane_ = now;
        return;
    }
    // It chooses on a clock of game time, so that every frame rate chooses at the same
    // moments from the same sights (and sees how fast the car slows between two of them).
    const double t = Time::timeAsDouble;
    std::copy_backward(lanes_.begin(), lanes_.end() - 1, lanes_.end());
    lanes_[0] = {t - Time::deltaTime, now};
    if (t + 1e-6 >= nextChoice_) {
        const float finger = (Input::mousePosition().x - drag->minX) / span;
        const Sight sight = SightFor(*car, nextChoice_, t, finger, lanes_);
        const float dt = float(sight.moment - lastChoice_);
        const float accel = lastChoice_ >= 0 && dt > 0 ? (sight.speed - lastSpeed_) / dt : 0;
        lane_ = ChooseLane(*car, sight, lane_, kFingerSpeed / span, std::min(accel, 0.0f), edge_);
        lastChoice_ = sight.moment;
        lastSpeed_ = sight.speed;
        nextChoice_ = (std::floor(t * kChoicesPerSecond + 1e-6) + 1) / kChoicesPerSecond;
    }
    // The move queued now is read in the next frame, a frame's length on: it goes there, so
    // that the lane follows the finger by game time rather than a frame behind.
    const float x = Input::mousePosition().x;
    const float stride = kFingerSpeed * std::max(Time::deltaTime, 0.0f);
    const float to = pixel(lane_);
    if (std::fabs(to - x) < 0.5f) return;
    input->QueuePointerMove(
        {std::fabs(to - x) <= stride ? to : x + std::copysign(stride, to - x), kDragY});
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
