/*
 * Compares the score with the last frame's; a rise while paused is stored too, so it is not played
 * afterwards.
 */
#include "content/games/word_circle/score_chime.h"

#include "game/core/game_manager.h"
#include "game/services/sound_handler.h"

namespace content {

void ScoreChime::Update() {
    const int score = GameManager::currentScore;
    if (score > last_ && !GameManager::isPaused)
        if (SoundHandler* h = handler.get()) h->PlaySFX(sound);
    last_ = score;
}

}  // namespace content
