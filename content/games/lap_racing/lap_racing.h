#pragma once

#include <array>
#include <utility>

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
/// the shadow cars: one long drag, pressed at the car's lane, whose finger slides at a hand's
/// speed towards the lane it picks anew every frame, by the shadows' motion over the next second
/// and a bit, lane change included.
class LapRacingBot : public GameBot {
  public:
    void Play(AutoplayBot& hands) override;

  private:
    /// The lane the finger slides towards.
    float lane_ = 0.5f;
    /// The edge lane chosen for this crossing of the finish line; negative away from it.
    float edge_ = -1;
    /// Game time of the next choice of lane, and of the last with the car's speed then.
    double nextChoice_ = 0;
    double lastChoice_ = -1;
    float lastSpeed_ = 0;
    /// The car's lane in the last few frames, with their game times, newest first: frames
    /// shorter than a 60th look back to the lane a 60 Hz frame would show.
    std::array<std::pair<double, float>, 4> lanes_{};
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
