#pragma once

#include "engine/core/object.h"
#include "game/ui/meter_ui.h"

class PlayerCarController;
class Text;

/// A meter of the player car's speed: the share of its full speed that drag has left
/// (`SpeedPercent`) times `speedScale`, clamped to [0, 1], and the same as a whole percentage
/// on an optional label.
class SpeedPercentUI : public MeterUI {
  public:
    Ref<PlayerCarController> player;
    float speedScale = 1;
    /// Shows "Speed N%"; none leaves only the meter.
    Ref<Text> txt;

    void UpdateProgressValues() override;

    void Start() override;
};
