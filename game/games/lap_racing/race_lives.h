#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;
class PlayerCarController;

/// The racing scene's lives: the game starts with `lives` of them, and once none is left (a
/// shadow car took them all, or too many boosts were missed) the car is wrecked: it stands
/// still where it stopped (its controller switched off, so the drag moves it no more), so no
/// lap or boost gives time or points and the countdown ends the game.
class RaceLives : public Component {
  public:
    int lives = 3;
    Ref<GameManager> gm;
    Ref<PlayerCarController> car;

    void Start() override;
    void Update() override;
};
