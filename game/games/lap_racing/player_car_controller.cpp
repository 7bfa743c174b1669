#include "game/games/lap_racing/player_car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/core/game_manager.h"
#include "game/games/shared/center_drag.h"

void PlayerCarController::Init() {
    RawCarController::Init();
    Instance = this;
    circlePosition = 0.5f;
}

void PlayerCarController::Update() {
    if (GameManager::isPaused) return;
    CheckDragInput();
    ApplyDrag();
    CircularMove();
    ApplyAnimation();
}

void PlayerCarController::CheckDragInput() {
    circlePosition = CenterDrag::moveVector.x;
}

void PlayerCarController::ApplyDrag() {
    ApplyDragVelocity();
    const float rate = GameManager::speedFactor * 0.675f;
    if (Time::frameSteps == 1) {
        const float grow = rate * (Time::deltaTime * dragVelocity);
        dragForce = std::clamp(dragForce + grow, 0.0f, 1.0f);
        return;
    }
    // The drag grows from itself: a 60th of a second's step multiplies the drag plus its seed
    // by (1 + rate / 60). Compounded over the frame's steps, a long frame or a short one builds
    // it as those steps would have, where adding the rate times the frame's length would fall
    // behind at low frame rates.
    const double seed = dragVelocity - dragForce;
    const double growth = 1 + rate / 60.0;
    const double steps = DragSteps();
    const double start = dragForce + seed;
    const double grown = start * std::pow(growth, steps);
    dragForce = std::clamp(static_cast<float>(grown - seed), 0.0f, 1.0f);
    // The car moves each 60th at the speed the drag leaves it after that 60th, so the frame's
    // move is the sum of those speeds, not the frame's last one times its length (which would
    // leave a low frame rate behind the more the drag grows). The sum of the growing drags is
    // a geometric series; once the drag is full the car stands still.
    frameFreeShare_ = 1 - dragForce;
    if (start <= 0 || steps <= 0 || growth <= 1) return;
    double moving = steps;
    if (grown - seed > 1)
        moving = std::clamp(std::log((1 + seed) / start) / std::log(growth), 0.0, steps);
    const double drags =
        start * growth * (std::pow(growth, moving) - 1) / (growth - 1) - moving * seed;
    frameFreeShare_ = static_cast<float>(std::max(moving - drags, 0.0) / steps);
}

float PlayerCarController::DragAfter(float seconds) const {
    const double growth = 1 + GameManager::speedFactor * 0.675 / 60;
    const double seed = dragVelocity - dragForce;
    const double grown = (dragForce + seed) * std::pow(growth, seconds * 60.0);
    return std::clamp(static_cast<float>(grown - seed), 0.0f, 1.0f);
}

void PlayerCarController::CircularMove() {
    const float r = Advance();
    const float theta = timeCounter;
    const float middle = leftSideRadius + 0.5f * (rightSideRadius - leftSideRadius);
    Transform& car = *transform();
    Transform* marker = virtualPlayer.get();
    Place(car, r, theta);
    if (marker) Place(*marker, middle, theta);
    Orient(car, theta);
    if (marker) Orient(*marker, theta);
    Roll(car);
    if (marker) Roll(*marker);
}

void PlayerCarController::OnCollisionEnter(const Collision& collision) {
    TouchedBy(collision.gameObject);
}

// Shadow cars may be authored as triggers as well as solid colliders: either touch counts.
void PlayerCarController::OnTriggerEnter(Collider* other) {
    if (other) TouchedBy(other->gameObject());
}

void PlayerCarController::TouchedBy(const GameObject* other) {
    if (other && other->tag == "Shadow") GameManager::currentLives = 0;
}
