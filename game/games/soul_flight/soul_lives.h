#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;

/// The flight's lives: the game starts with `lives` of them and ends when the last is lost
/// (the rules themselves end a game only when time runs out).
class SoulLives : public Component {
  public:
    int lives = 3;
    Ref<GameManager> gm;

    /// Ends the game once no life is left; nothing while it is paused or over.
    void CheckLives();

    void Start() override;
    void Update() override { CheckLives(); }
};
