/*
 * Polls mouse and keyboard once per unpaused frame and raises a direction for each gesture found.
 * A press stores position and time; the release, perhaps many frames later, is judged against
 * them. Paused frames read no input and only leave a flag for the next release.
 */
#include "game/games/push_tiles/swipe_input.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/core/game_manager.h"

Swipe SwipeInput::DirectionOf(Vector3 d) {
    if (d.magnitude() <= distanceThreshold) return Swipe::NONE;
    const Vector3 n = d.normalized();
    // Testing y first gives the lean to the vertical: a drag of (8, 6) normalises to (0.8, 0.6)
    // and counts as UP although it runs mostly sideways.
    if (n.y >= 0.5f) return Swipe::UP;
    if (n.y <= -0.5f) return Swipe::DOWN;
    if (n.x >= 0.5f) return Swipe::RIGHT;
    if (n.x <= -0.5f) return Swipe::LEFT;
    return Swipe::NONE;
}

void SwipeInput::CheckMouseInput() {
    if (Input::GetMouseButtonDown(0)) {
        inputStart = Input::mousePosition();
        startTime = Time::time;
    }
    if (!Input::GetMouseButtonUp(0)) return;
    if (lastPausedState || GameManager::isPaused) {
        lastPausedState = false;
        return;
    }
    // Any release clears the flag, counted or not, so one pause costs at most one pointer swipe.
    lastPausedState = false;
    if (Time::time >= startTime + swipeTimeLimit) return;
    const Swipe direction = DirectionOf(Input::mousePosition() - inputStart);
    if (direction != Swipe::NONE) Raise(direction);
}

void SwipeInput::CheckArrowInput() {
    // The four tests are independent, so two directions pressed in the same frame raise two
    // swipes.
    if (Input::GetKeyDown(KeyCode::UP_ARROW) || Input::GetKeyDown(KeyCode::W)) Raise(Swipe::UP);
    if (Input::GetKeyDown(KeyCode::DOWN_ARROW) || Input::GetKeyDown(KeyCode::S)) Raise(Swipe::DOWN);
    if (Input::GetKeyDown(KeyCode::RIGHT_ARROW) || Input::GetKeyDown(KeyCode::D))
        Raise(Swipe::RIGHT);
    if (Input::GetKeyDown(KeyCode::LEFT_ARROW) || Input::GetKeyDown(KeyCode::A)) Raise(Swipe::LEFT);
}

void SwipeInput::CheckInput() {
    CheckMouseInput();
    CheckArrowInput();
}

void SwipeInput::Update() {
    if (GameManager::isPaused) {
        lastPausedState = true;
        return;
    }
    CheckInput();
}

void SwipeInput::Raise(Swipe direction) {
    if (SwipeEvent* channel = swipeEvent.get()) {
        channel->Raise(direction);
        return;
    }
    if (!reportedMissing_) Log::Error("SwipeInput: \"{}\" has no swipe channel set", name());
    reportedMissing_ = true;
}
