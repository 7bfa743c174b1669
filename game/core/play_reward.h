#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;

/// Gives the player time (or a life) for an authored event of a game: a lap, a landing, a
/// knocked cap. Bind the event to `Give`. Good play then keeps a game going while poor play
/// lets the countdown end it. Nothing is given while the game is paused or over.
class PlayReward : public Component {
  public:
    enum class Gift {
        /// A fifth of the limit (`AddHalfTime`).
        FIFTH_OF_LIMIT,
        /// The limit over `divisor` (`AddFractionTime`).
        FRACTION_OF_LIMIT,
        /// `seconds` whole seconds (`AddTimeBasedOnScore`).
        SECONDS,
        /// One life, up to the maximum (`EarnLife`).
        LIFE,
    };
    Gift gift = Gift::FIFTH_OF_LIMIT;
    float divisor = 2;
    int seconds = 1;
    Ref<GameManager> gm;

    void Give();
};
