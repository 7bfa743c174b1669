#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

class SoundHandler;

namespace content {

/// Plays `sound` in each frame in which the score rose: the word circle's hits have no sound
/// of their own, and a tap that takes a letter should be heard as one.
class ScoreChime : public Component {
  public:
    std::string sound = "Side";
    Ref<SoundHandler> handler;

    void Update() override;

  private:
    int last_ = 0;
};

}  // namespace content
