#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

/// Keeps the player's input away from the game while it is paused or over: the components
/// that read the game's taps, keys and drags are switched off then, so presses on the panels
/// (Resume, Replay, Home, an advert's close) are for the panels only. They stay off through
/// the frame in which the pause ends, since the press that ended it is still down then. Sits
/// on an object made before the game's own, so it runs first in each frame.
class PlayGate : public Component {
  public:
    std::vector<Ref<Component>> gameInput;

    /// Whether the game takes input this frame.
    bool open() const { return open_; }

    void Update() override;

  private:
    bool wasPaused_ = false;
    bool open_ = true;
};
