#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class Image;

/// Base of the fill meters: every frame refreshes `progress`, then shows it as the fill of
/// every image, in `lowColor` at or below the threshold.
class MeterUI : public Component {
  public:
    std::vector<Ref<Image>> imgs;
    /// Normally in [0, 1].
    float progress = 0;
    float lowThreshold = 0.4f;
    Color highColor = Color::white();
    Color lowColor = Color::red();

    /// Refreshes `progress`; nothing here.
    virtual void UpdateProgressValues() {}
    void UpdateUIFill();
    void ResetProgress() { progress = 1; }
    void SetProgress(float amnt) { progress = amnt; }

    void Update() override;
};

/// The countdown's share left.
class TimerUI : public MeterUI {
  public:
    void UpdateProgressValues() override;
};
