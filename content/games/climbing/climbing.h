#pragma once

#include <memory>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"

class GameObject;

namespace content {

/// The climbing game's catalogue line.
GameEntry ClimbingGame();

/// The climbing game on the shared rig; `hardMode` marks the scene as a hard-mode one.
void BuildClimbing(const std::string& scene, bool hardMode);

/// A runner over a platform with rising cubes, for the Home card.
void DrawClimbingCard(GameObject* icon);

/// Holds the finger over the clearest lane (the game's own `ClearLane`), so the runner slides
/// out of the way of the cubes; lets go once the runner is there, and for good just before its
/// playing time is up, so that the panels' buttons hear the next press.
class ClimbingBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    bool holding_ = false;
    float firstPlay_ = -1;
};

}  // namespace content
