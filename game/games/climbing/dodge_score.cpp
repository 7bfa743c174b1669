#include "game/games/climbing/dodge_score.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"

void DodgeScore::Update() {
    const Transform* target = runner.get();
    if (!target || GameManager::isPaused) return;
    const float above = transform()->position().y - target->position().y;
    if (!placed_) {
        // The pool places a cube after enabling it, so its first frame shows where it starts.
        placed_ = true;
        if (above > 0) counted = true;
    }
    if (!counted && above > passAbove) {
        counted = true;
        GameManager::AddToScoreSingle();
        if (GameManager::currentLives > 0) dodged.Invoke();
    }
    if (above > recycleAbove) gameObject()->SetActive(false);
}
