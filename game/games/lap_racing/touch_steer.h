#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class CarController;

/// The straight road's touch controls, beside the keys: a tap on the middle third of the screen
/// pushes the car on (as Space does), and a finger held on the left or right third steers it
/// as the arrow keys do, turning its motion 45 degrees to that side. The top `hudShare` of the
/// screen is left to the HUD.
class TouchSteer : public Component {
  public:
    Ref<CarController> car;
    float hudShare = 0.2f;

    void Update() override;
    void FixedUpdate() override;

  private:
    /// -1 left third, 0 middle, 1 right third; 2 when no finger is down below the HUD.
    int Zone(bool pressedNow) const;
};
