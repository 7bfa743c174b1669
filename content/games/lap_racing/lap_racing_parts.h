#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <vector>

#include "engine/core/event_list.h"

class CarController;
class GameManager;
class PlayerCarController;
class RectTransform;

namespace content {

/// The racing scene's lives: the game starts with `lives` of them, and once none is left (a
/// shadow car took them all, or too many boosts were missed) the car is wrecked: it stands
/// still, so no lap gives time back and the countdown ends the game.
class RaceLives : public Component {
  public:
    int lives = 3;
    Ref<GameManager> gm;
    Ref<PlayerCarController> car;

    void Start() override;
    void Update() override;
};

/// Slides the drag strip's knob to the car's lane.
class LaneKnob : public Component {
  public:
    Ref<PlayerCarController> car;
    Ref<RectTransform> knob;

    void LateUpdate() override;
};

/// The straight road's rules: a point for each shadow car the player's car passes, five more
/// and the end of the game at the end of the road.
class RoadProgress : public Component {
  public:
    Ref<CarController> car;
    std::vector<Ref<CarController>> shadows;
    Ref<GameManager> gm;
    /// Where the road ends, along z.
    float roadEnd = 700;
    /// Raised for each car passed, for the scene's rewards.
    EventList<> onPass;

    /// How far along the road the car is, 0 to 1.
    float Progress() const;

    void Update() override;

  private:
    std::vector<bool> passed_;
    bool finished_ = false;
};

}  // namespace content
