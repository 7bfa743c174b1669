#include "game/games/pillars/pillar_move.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/music/music_timing.h"

float PillarMove::TimeElapsed() const {
    return std::max(0.0f, Time::time - startTime);
}

void PillarMove::StartMove() {
    startTime = Time::time;
    const int n = Mathf::RoundToInt(speed * GameManager::speedFactor);
    if (const MusicTiming* clock = timing.get(); clock && n > 0) {
        moveTime = clock->TimeTillNextNote(2, n);
    } else {
        // Without a clock (or with a grid of no length) there is no line to arrive on: the
        // pillar arrives at once rather than hanging in the air or dividing by zero.
        if (!clock) Log::Warning("PillarMove: \"{}\" has no clock; it arrives at once", name());
        moveTime = 0;
    }
    SetHeight();
    startZ = transform()->position().z;
    isMoving = true;
}

void PillarMove::MovePillar() {
    Transform* t = transform();
    if (movement == MoveType::VELOCITY) {
        t->SetPosition(t->position() + moveDirection * (speed * Time::deltaTime));
        return;
    }
    // A travel of no length has already ended.
    const float progress = moveTime > 0 ? Mathf::Clamp(TimeElapsed() / moveTime, 0.0f, 1.0f) : 1.0f;
    const Vector3 p = t->position();
    t->SetPosition({p.x, yPos, startZ + (zBounds - startZ) * progress});
    if (progress == 1.0f) gameObject()->SetActive(false);
}

void PillarMove::OnEnable() {
    SetHeight();
    isMoving = false;
}

void PillarMove::Update() {
    if (GameManager::isPaused) return;
    if (!isMoving) StartMove();
    MovePillar();
}

void PillarMove::OnDisable() {
    isMoving = false;
}

void PillarMove::SetHeight() {
    Transform* t = transform();
    const Vector3 p = t->position();
    t->SetPosition({p.x, yPos, p.z});
}
