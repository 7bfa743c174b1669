#pragma once

#include <fmt/core.h>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"

namespace content {

/// Shows the saved best scores of both modes (title screen and the hub's game card).
class BestScores : public Component {
  public:
    Ref<Text> txt;
    void Update() override {
        if (Text* t = txt.get())
            t->text = fmt::format("Best {}   \u00b7   Hard best {}", GameData::highScore,
                                  GameData::highScoreHard);
    }
};

}  // namespace content
