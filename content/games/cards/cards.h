#pragma once

#include <memory>
#include <vector>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"

class GameObject;

namespace content {

/// The card game's catalogue line.
GameEntry CardsGame();

/// The card game on the shared rig: the 4 x 4 grid with its caps, shadows and lyric pop-ups;
/// `hardMode` marks the scene as a hard-mode one (the shorter countdown and its own high score).
void BuildCards(const std::string& scene, bool hardMode);

/// Four cards, one of them capped, for the Home card.
void DrawCardsCard(GameObject* icon);

/// Taps capped cards through the screen, the one capped longest first, each a little while
/// after its cap has landed, so that it plays like a quick player rather than a machine.
class CardsBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    double lastTapTick_ = -100;
    /// The bot tick at which each card was first seen capped, -1 while uncapped.
    std::vector<double> cappedSince_;
};

}  // namespace content
