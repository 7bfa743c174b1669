#include "game/games/lap_racing/player_car_controller.h"

#include <algorithm>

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
    const float seed = dragVelocity - dragForce;
    const float grown = (dragForce + seed) * Time::StepFactor(1 + rate / 60, Time::frameSteps);
    dragForce = std::clamp(grown - seed, 0.0f, 1.0f);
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
