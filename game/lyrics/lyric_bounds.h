#pragma once

#include "engine/core/component.h"

/// Keeps a floating lyric where it can be read: its world x is held within [`xMin`, `xMax`], so
/// a long line from the edge of the field stays on the screen, and above `yMax` it goes back to
/// its pool before it reaches the HUD. Add it after the component that moves the lyric.
class LyricBounds : public Component {
  public:
    float xMin = -1e9f;
    float xMax = 1e9f;
    float yMax = 1e9f;

    void LateUpdate() override;
};
