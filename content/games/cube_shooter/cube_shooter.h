#pragma once

#include <memory>
#include <vector>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class GameObject;

namespace content {

/// The cube shooter's catalogue line.
GameEntry CubeShooterGame();

/// Rows of cubes come down the lanes at the player's home, one row a bar; a forward swipe fires
/// a bullet from where it began. `hardMode` marks the hard twin (faster cubes and bullets, the
/// shorter countdown and its own high score).
void BuildCubeShooter(const std::string& scene, bool hardMode);

/// A cube and a bullet on its way, for the Home card.
void DrawCubeShooterCard(GameObject* icon);

/// The tag of the cubes' root objects.
inline constexpr const char* kCubeTag = "Cube";

/// The whole cubes still coming, nearest the home first: what the player can shoot at.
std::vector<GameObject*> OpenCubes();

/// Swipes straight up each lane that has a cube coming, nearest the home first: a press where
/// the lane meets the firing box, a move a little further up the lane, and the release. One
/// bullet per cube.
class CubeShooterBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    double lastShotTick_ = -100;
    std::vector<Ref<GameObject>> shotAt_;
};

}  // namespace content
