#pragma once

#include <string>

#include "engine/core/component.h"

/// What buttons and other authored events call to play a sound: like `SFXManager`, but only
/// while song mode is on.
class SoundHandler : public Component {
  public:
    void PlaySFX(const std::string& sfx);
    void PlaySoftSFX(const std::string& sfx);
};
