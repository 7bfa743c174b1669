#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class PlayerCarController;
class RectTransform;

namespace content {

/// Slides the drag strip's knob to the car's lane.
class LaneKnob : public Component {
  public:
    Ref<PlayerCarController> car;
    Ref<RectTransform> knob;

    void LateUpdate() override;
};

}  // namespace content
