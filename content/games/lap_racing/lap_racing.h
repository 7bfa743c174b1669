#pragma once

#include <memory>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"
#include "engine/math/vector.h"

class GameObject;

namespace content {

/// The lap racing game's catalogue line, with the straight road as its further scene.
GameEntry LapRacingGame();

/// The circular track on the shared rig; `hardMode` marks the hard twin (the shorter countdown,
/// its own high score and a car that slows down faster).
void BuildLapRacing(const std::string& scene, bool hardMode);

/// The straight road with the free-driving car ("StraightTrack", no hard twin).
void BuildStraightTrack(const std::string& scene);

/// The ring track with its car, for the Home card.
void DrawLapRacingCard(GameObject* icon);

/// Drags the car across the track to the lane of the boost tile that can be taken, clear of
/// the shadow cars near it: each lane change is one drag, pressed at the car's lane, moved over
/// a few frames and released.
class LapRacingBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    /// The frame after the last drag's release.
    int busyUntil_ = 0;
};

/// Keeps the car going down the middle of the road (Space whenever it has slowed down), to the
/// end of the road.
class StraightTrackBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    double lastPushTick_ = -100;
};

}  // namespace content
