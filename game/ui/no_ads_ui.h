#pragma once

#include "engine/core/component.h"

/// Hides its own object once adverts are off (the button that removes them, for one).
class NoAdsUI : public Component {
  public:
    void Update() override;
};
