#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"

/// Recolours the score texts on its object and its active descendants (a scene event calls
/// `RefreshColors`).
class HUD : public Component {
  public:
    Color textColor = Color::white();
    Color highScoreColor = Color::white();

    void RefreshColors();
    void ChangeScoreText();
    void ChangeHighScoreText();
};
