#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class Text;

/// "current / total" of the card game's counts, in `lowColor` at or below the threshold. A
/// total of 0 gives a progress that is not a number (or infinite), shown in `highColor`.
class CounterUI : public Component {
  public:
    Ref<Text> textElement;
    /// The text last shown.
    std::string displayText;
    float progress = 0;
    float lowThreshold = 0.4f;
    Color highColor;
    Color lowColor;

    void RefreshProgress();
    void ResetProgress() { progress = 1; }
    void SetProgress(float amnt) { progress = amnt; }

    void Update() override;
};

/// "current / maximum" lives, drawn like `CounterUI`.
class LivesUI : public Component {
  public:
    Ref<Text> textElement;
    std::string displayText;
    float progress = 0;
    float lowThreshold = 0.4f;
    Color highColor;
    Color lowColor;

    void RefreshProgress();
    void ResetProgress() { progress = 1; }
    void SetProgress(float amnt) { progress = amnt; }

    void Update() override;
};
