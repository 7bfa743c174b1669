#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameObject;
class HouseAdvertPanel;
class HouseAdvertising;
class Text;

/// The look of our own adverts: a full-screen panel that promotes the game, counts down and
/// has a close button.
namespace HouseAdvertLook {

/// Fills an empty house-advert panel object (given by `HouseAdvertising::Show`).
void DressPanel(GameObject* panel, const std::string& placementId);
/// Makes house adverts, dressed by `DressPanel`, the run's advertising service and returns
/// them. `AdInitializer` initialises them like any other service.
std::shared_ptr<HouseAdvertising> Install();

}  // namespace HouseAdvertLook

/// Shows the seconds until the advert closes itself.
class HouseAdvertCountdown : public Component {
  public:
    Ref<Text> label;
    Ref<HouseAdvertPanel> panel;

    void Update() override;
};
