#pragma once

#include <memory>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"

class GameObject;

namespace content {

/// The word circle's catalogue line.
GameEntry WordCircleGame();

/// The word circle game on the shared rig; `hardMode` marks the scene as a hard-mode one (the
/// shorter countdown and its own high score).
void BuildWordCircle(const std::string& scene, bool hardMode);

/// The dial with its wedge, for the Home card.
void DrawWordCircleCard(GameObject* icon);

/// Taps whenever the wedge will cover the next letter (the game's own hit test), a tap every
/// third frame at most, so that each is down for a frame and up the next.
class WordCircleBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    /// `BotTicks` at the last tap: taps are three 60ths apart at least at any frame rate.
    double lastTapTick_ = -100;
};

}  // namespace content
