#pragma once

#include <memory>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"
#include "engine/math/vector.h"

class GameObject;

namespace content {

/// The pillars' catalogue line.
GameEntry PillarsGame();

/// Rows of pillars on the beat, dodged by a soul steered with the finger; `hardMode` marks the
/// scene as the hard twin (the shorter countdown and its own high score).
void BuildPillars(const std::string& scene, bool hardMode);

/// Three pillars and the soul between them, for the Home card.
void DrawPillarsCard(GameObject* icon);

/// The screen point that steers the soul towards world x `x`: the drag measures the finger
/// at the camera's depth plane, so this is the pixel over that plane's point at `x`.
Vector2 PillarsPointerFor(float x);

/// Taps the screen over the open lane nearest the soul whenever the coming row blocks
/// the soul's lane (the spawner's own query), until the soul is there.
class PillarsBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    float targetX_ = 0;
    int lastTapFrame_ = -100;
};

}  // namespace content
