/*
 * Each unpaused frame scales the slide distance into a velocity and moves the object's x by it, so
 * a finger held away from its starting point keeps the object moving.
 */
#include "game/games/shared/player_move_q.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/games/shared/touch_slide.h"

void PlayerMoveQ::MovePlayer() {
    Vector3 p = transform()->position();
    p.x = Mathf::Clamp(p.x + currentVelocity * Time::deltaTime, -maxWidth, maxWidth);
    transform()->SetPosition(p);
}

void PlayerMoveQ::Start() {
    if (!slideInput) {
        Log::Warning("PlayerMoveQ: '{}' has no slide input, it will not move", name());
        return;
    }
    // An object at z 0 with a camera at z -10 gives depth 10. It is read once, so later z moves
    // leave it unchanged.
    if (Camera* cam = Camera::main())
        slideInput->SetSlideZ(transform()->position().z - cam->transform()->position().z);
}

void PlayerMoveQ::Update() {
    if (GameManager::isPaused || !slideInput) return;
    currentSpeed = GameManager::speedFactor * baseSpeed;
    currentVelocity = currentSpeed * slideInput->GetSlideDistance();
    MovePlayer();
}
