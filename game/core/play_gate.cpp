#include "game/core/play_gate.h"

#include "game/core/game_manager.h"

void PlayGate::Update() {
    const bool paused = GameManager::isPaused;
    const bool open = !paused && !wasPaused_;
    wasPaused_ = paused;
    // Only on a change, so that a game may switch its input components for its own reasons
    // while it runs.
    if (open == open_) return;
    open_ = open;
    for (const Ref<Component>& c : gameInput)
        if (Component* component = c.get()) component->SetEnabled(open_);
}
