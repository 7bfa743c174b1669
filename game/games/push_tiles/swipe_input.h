#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/services/game_event.h"

/// Turns pointer drags and the arrow or WASD keys into swipes on a `SwipeEvent` channel. A
/// pointer swipe is a press and release of button 0 that ends within `swipeTimeLimit` seconds
/// of game time and moved more than `distanceThreshold` pixels; its direction leans to the
/// vertical. The first release after a pause is swallowed, so that tapping Resume never swipes.
class SwipeInput : public Component {
  public:
    static constexpr float distanceThreshold = 1;
    static constexpr float swipeTimeLimit = 1.5f;

    Ref<SwipeEvent> swipeEvent;
    /// Screen pixels of the press.
    Vector3 inputStart;
    /// Game time of the press.
    float startTime = 0;
    bool lastPausedState = false;

    /// The direction of a drag `d` in screen pixels, or NONE when it is too short to count.
    /// Vertical drags cover the 120-degree sectors around up and down, boundaries included.
    static Swipe DirectionOf(Vector3 d);

    void CheckMouseInput();
    void CheckArrowInput();
    void CheckInput();

    void Update() override;

  private:
    void Raise(Swipe direction);
    bool reportedMissing_ = false;
};
