#include "game/games/lap_racing/raw_car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "game/core/game_manager.h"

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

float RawCarController::TimeElapsed() const {
    return Time::time - lapStartTime;
}

float RawCarController::RadiusAt(float pos) const {
    return leftSideRadius + (rightSideRadius - leftSideRadius) * Clamp01(pos);
}

float RawCarController::LaneOf(Vector3 worldPoint) const {
    const float r = std::sqrt(worldPoint.x * worldPoint.x + worldPoint.z * worldPoint.z);
    const float width = rightSideRadius - leftSideRadius;
    return width == 0 ? 0.5f : (r - leftSideRadius) / width;
}

float RawCarController::AngleOf(Vector3 worldPoint) {
    const float a = std::atan2(worldPoint.z, worldPoint.x);
    return a < 0 ? a + distancePerLap : a;
}

void RawCarController::Init() {
    rb = GetComponent<Rigidbody>();
    col = GetComponent<Collider>();
    fixedY = transform()->position().y;
    ResetSpeed();
    if (Animator* a = anim.get()) {
        a->SetBool("Aim", false);
        a->SetBool("Grounded", true);
        a->SetFloat("V", 0.15f);
    }
}

void RawCarController::OnEnable() {
    ResetSpeed();
    laps = 0;
}

void RawCarController::OnDisable() {
    ResetSpeed();
    laps = 0;
}

void RawCarController::Update() {
    if (GameManager::isPaused) return;
    ApplyDrag();
    CircularMove();
}

void RawCarController::ResetSpeed() {
    dragForce = 0;
    dragVelocity = 0;
    activeSpeed = baseSpeed * GameManager::speedFactor;
}

void RawCarController::PushCar() {
    pushAt_ = Time::fixedTime;
    pushedFrom_ = (1 - dragForce) * activeSpeed;
    ResetSpeed();
    if (Animator* a = anim.get()) {
        a->SetBool("Aim", false);
        a->SetBool("Grounded", true);
    }
}

void RawCarController::ApplyDragVelocity() {
    // A 60th of a second's step, whatever the frame's length: the drag then builds up at the
    // same pace at any frame rate (`ApplyDrag` takes the frame's length into account).
    const float step = Time::frameSteps > 0 ? 1.0f / 60 : 0.0f;
    dragVelocity = Clamp01(dragForce + step * dragStep * friction);
}

void RawCarController::LapMade() {
    laps += 1;
    ApplyAnimation();
}

void RawCarController::ApplyAnimation() {
    Animator* a = anim.get();
    if (!a) return;
    const float s = AnimSpeed();
    if (s > 2) {
        a->SetBool("Fly", true);
    } else {
        a->SetFloat("Speed", s);
        a->SetBool("Fly", false);
    }
}

void RawCarController::ResetTimeCounter(float) {
    lapStartTime = Time::time;
    timeCounter = 0;
    resetAt_ = Time::fixedTime;
}

void RawCarController::FixedUpdate() {
    // The physics would follow the car from where the frames put it, along a straight line;
    // a step put between two frames puts it on its circle where it is at the step's moment,
    // so that its contacts come when they come at any frame rate. The next frame's move goes
    // on from the frame's own angle.
    if (GameManager::isPaused || movedAt_ < 0) return;
    const float ahead = static_cast<float>(Time::fixedTime - movedAt_);
    if (ahead <= 0) return;
    const float theta = timeCounter + ahead * (1 - dragForce) * activeSpeed;
    Transform& t = *transform();
    Place(t, RadiusAt(circlePosition), theta);
    Orient(t, theta);
    Roll(t);
}

float RawCarController::DragSteps() const {
    const float steps = std::max(Time::frameSteps, 0.0f);
    const bool pushedThisFrame =
        pushAt_ >= 0 && Time::timeAsDouble - pushAt_ < Time::deltaTime + 1e-4;
    if (steps == 1 || !pushedThisFrame) return steps;
    // A push resets the drag in a fixed step, and at 60 frames a second it builds up again
    // from the start of that step's 60th: so it does at other rates too.
    const double from = Time::SixtiethFor(pushAt_, true) - 1.0 / 60;
    return std::max(static_cast<float>((Time::timeAsDouble - from) * 60), 0.0f);
}

float RawCarController::Advance() {
    const double movedBefore = movedAt_;
    movedAt_ = Time::timeAsDouble;
    const bool otherRate = Time::frameSteps != 1 && Time::frameSteps > 0;
    const float rate =
        (otherRate && frameFreeShare_ >= 0 ? frameFreeShare_ : 1 - dragForce) * activeSpeed;
    frameFreeShare_ = -1;
    // A boost (a push from a tile's trigger) likewise counts from the frame's start at 60
    // frames a second: other frame rates run the frame at the old speed until that moment.
    const bool pushedThisFrame =
        pushAt_ >= 0 && Time::timeAsDouble - pushAt_ < Time::deltaTime + 1e-4;
    if (pushedThisFrame && otherRate && movedBefore >= 0) {
        const double from = Time::SixtiethFor(pushAt_, true) - 1.0 / 60;
        // A frame shorter than a 60th may start after that 60th did: the new speed then takes
        // over the end of the last frame's move as well.
        const float before =
            std::clamp(static_cast<float>(from - movedBefore), -1.0f / 60, Time::deltaTime);
        timeCounter = timeCounter + before * pushedFrom_ + (Time::deltaTime - before) * rate;
        pushAt_ = -1;
        resetAt_ = -1;
        return RadiusAt(circlePosition);
    }
    pushAt_ = -1;
    // A reset comes from a trigger in a fixed step, and the frame's move then starts the car
    // from angle 0 as if the reset came at the frame's start: at 60 frames a second the 60th
    // before the step's frame. Other frame rates start it from that same moment, rather than
    // up to a frame earlier, so that a shadow runs where it runs at 60.
    const bool resetThisFrame =
        resetAt_ >= 0 && Time::timeAsDouble - resetAt_ < Time::deltaTime + 1e-4;
    if (resetThisFrame && otherRate) {
        const double from = Time::SixtiethFor(resetAt_, true) - 1.0 / 60;
        timeCounter = static_cast<float>(Time::timeAsDouble - from) * rate;
        resetAt_ = -1;
        return RadiusAt(circlePosition);
    }
    resetAt_ = -1;
    timeCounter = timeCounter + Time::deltaTime * rate;
    return RadiusAt(circlePosition);
}

void RawCarController::Place(Transform& t, float r, float theta) const {
    t.SetPosition({r * std::cos(theta), fixedY, r * std::sin(theta)});
}

void RawCarController::Orient(Transform& t, float theta) {
    // Forward along the travel, so the right axis points away from the centre.
    t.SetRotation(Quaternion::LookRotation({-std::sin(theta), 0, std::cos(theta)}));
}

void RawCarController::Roll(Transform& t) const {
    t.Rotate(Vector3{0, 0, currentAngle});
}

void RawCarController::CircularMove() {
    const float r = Advance();
    const float theta = timeCounter;
    Transform& t = *transform();
    Place(t, r, theta);
    Orient(t, theta);
    Roll(t);
}
