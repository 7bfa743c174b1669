/*
 * Turns the listed input components on only when this update and the one before it are both
 * unpaused.
 */
#include "content/rig/play_gate.h"

#include "game/core/game_manager.h"

void PlayGate::Update() {
    const bool paused = GameManager::isPaused;
    open_ = !paused && !wasPaused_;
    wasPaused_ = paused;
    for (const Ref<Component>& c : gameInput)
        if (Component* component = c.get(); component && component->enabled() != open_)
            component->SetEnabled(open_);
}
