#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameManager;

/// Ends the game when the last life is lost, for the games whose rounds end on lives as well as
/// on the countdown (the rules themselves end a game only when time runs out). The rig adds it
/// when a game asks (`GameSceneSetup::endOnLastLife`).
class LastLifeEndsGame : public Component {
  public:
    Ref<GameManager> gm;

    void Update() override;
};
