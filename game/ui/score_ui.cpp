/*
 * Writes the current or best score into a text on each update, straight from the shared game
 * state. The high-score line picks one of three cases in a fixed order: storage failure, new
 * record, saved best.
 */
#include "game/ui/score_ui.h"

#include <fmt/format.h>

#include "engine/platform/storage_status.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"

void ScoreUI::ShowScore() {
    Text* t = txt.get();
    if (!t) return;
    t->text = showPrefix ? fmt::format("{} {}", prefix, GameManager::currentScore)
                         : fmt::format("{}", GameManager::currentScore);
}

void HighScoreUI::ShowScore() {
    Text* t = txt.get();
    if (!t) return;
    // Tested before the record case, so that a new record is not announced in the usual way while
    // it cannot be stored.
    if (!notSavedPrefix.empty() && StorageStatus::Failed()) {
        int best = GameManager::isHardMode ? GameData::highScoreHard : GameData::highScore;
        t->text = fmt::format("{} {}", notSavedPrefix, best);
        t->color = highScoreColor;
        return;
    }
    if (GameManager::isHighScore) {
        t->text = fmt::format("{} {}", prefix, GameManager::currentScore);
        t->color = highScoreColor;
        return;
    }
    int saved = GameManager::isHardMode ? GameData::highScoreHard : GameData::highScore;
    t->text = fmt::format("{} {}", noHSPrefix, saved);
    t->color = noHighScoreColor;
}
