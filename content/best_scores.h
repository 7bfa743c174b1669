#pragma once

#include <fmt/core.h>

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"

namespace content {

/// Shows the saved best scores of both modes (the title screen, and Home once above the list:
/// the save keeps one best a mode for all the games, so no card claims it as its own).
class BestScores : public Component {
  public:
    Ref<Text> txt;
    std::string prefix = "Best";
    void Update() override {
        if (Text* t = txt.get())
            t->text = fmt::format("{} {}   \u00b7   Hard best {}", prefix, GameData::highScore,
                                  GameData::highScoreHard);
    }
};

}  // namespace content
