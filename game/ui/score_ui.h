#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class Text;

/// The running score, redrawn every frame.
class ScoreUI : public Component {
  public:
    Ref<Text> txt;
    bool showPrefix = false;
    std::string prefix;

    void ShowScore();
    void Update() override { ShowScore(); }
};

/// The saved high score of the mode, or, once the game just ended beat it, the new record
/// (which makes it the score line of the game-over panel).
class HighScoreUI : public Component {
  public:
    Ref<Text> txt;
    /// Shown before a new high score.
    std::string prefix;
    /// Shown before the saved high score.
    std::string noHSPrefix = "High Score: ";
    /// When not empty: shown before the best score, in place of the rest, while the player's
    /// data cannot be kept (`StorageStatus`), so that a player never believes a lost score
    /// was kept.
    std::string notSavedPrefix;
    Color noHighScoreColor;
    Color highScoreColor;

    void ShowScore();
    void Update() override { ShowScore(); }
};
