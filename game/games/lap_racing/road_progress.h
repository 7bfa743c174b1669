#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"

class CarController;
class GameManager;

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
