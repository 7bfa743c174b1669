#pragma once

#include <memory>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"
#include "engine/core/object.h"

class GameObject;
class LetterSpawner;

namespace content {

/// The rising letters' catalogue line.
GameEntry RisingLettersGame();

/// The rising letters game on the shared rig; `hardMode` marks the scene as a hard-mode one
/// (the shorter countdown and its own high score).
void BuildRisingLetters(const std::string& scene, bool hardMode);

/// Letters climbing a column, one of them glowing, for the Home card.
void DrawRisingLettersCard(GameObject* icon);

/// Presses the glowing letter (the game's own `LetterSpawner::NextLetter`) where the camera
/// shows it, once it is clear of the HUD and the word panel; about five presses a second.
class RisingLettersBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    double lastTapTick_ = -100;
    /// Found once: a search by name walks every object, and a long word makes many.
    Ref<LetterSpawner> spawner_;
};

}  // namespace content
