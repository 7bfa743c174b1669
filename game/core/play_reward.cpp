/*
 * Turns an authored event into extra countdown time or a life by calling the game rules.
 */
#include "game/core/play_reward.h"

#include "game/core/game_manager.h"

void PlayReward::Give() {
    if (GameManager::isPaused) return;
    switch (gift) {
        case Gift::FIFTH_OF_LIMIT:
            GameManager::AddHalfTime();
            return;
        case Gift::FRACTION_OF_LIMIT:
            GameManager::AddFractionTime(divisor);
            return;
        case Gift::SECONDS:
            // The two time gifts above are class-wide; this one and the life need `gm` and are
            // skipped without it.
            if (GameManager* rules = gm.get()) rules->AddTimeBasedOnScore(seconds);
            return;
        case Gift::LIFE:
            if (GameManager* rules = gm.get()) rules->EarnLife();
            return;
    }
}
