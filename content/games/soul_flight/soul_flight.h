#pragma once

#include <memory>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"

class GameObject;

namespace content {

/// The soul flight's catalogue line.
GameEntry SoulFlightGame();

/// The soul and its mate flying through the song's obstacle rows on the shared rig; `hardMode`
/// for the faster twin with denser rows and its own high score.
void BuildSoulFlight(const std::string& scene, bool hardMode);

/// The two figures either side of a block, for the Home card.
void DrawSoulFlightCard(GameObject* icon);

/// Holds the finger down over the flight plane and steers the soul to where the spawner says
/// is clear (and toward the score items), for about forty seconds of play; then, once the soul
/// has reached its lane, lifts the finger and lets the obstacles end the game. It lifts it early on
/// the last life or when the countdown is about to run out, so the game never ends with the finger
/// held down.
class SoulFlightBot : public GameBot {
  public:
    /// Seconds of play after which the finger is lifted for good, once the soul is in its lane.
    float steerSeconds = 42;

    void Play(AutoplayBot& hands) override;

  private:
    float started_ = -1;
    bool down_ = false;
    bool done_ = false;
};

}  // namespace content
