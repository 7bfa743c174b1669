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
/// out of the way of the cubes; lets go once the runner is there. In its last seconds it keeps
/// to one lane and lets go for good once the runner is on it (or just before its playing time
/// is up), so that the runner is left in one place at any frame rate and the panels' buttons
/// hear the next press.
class ClimbingBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    bool holding_ = false;
    float firstPlay_ = -1;
    /// The lane it steers for; in its last seconds, the one it keeps to.
    float lastLane_ = 1e9f;
    /// It has let go for good.
    bool done_ = false;
};

}  // namespace content
