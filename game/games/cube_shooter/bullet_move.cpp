#include "game/games/cube_shooter/bullet_move.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"

void BulletMove::Update() {
    if (GameManager::isPaused) return;
    MoveBullet();
    CheckBounds();
}

void BulletMove::MoveBullet() {
    // A bullet without a direction stays put rather than taking a direction from nothing.
    const Vector3 heading = direction.normalized();
    transform()->SetPosition(transform()->position() + heading * speed * Time::deltaTime);
    transform()->Rotate(direction * speed * Time::deltaTime * 4);
}

void BulletMove::CheckBounds() {
    if (transform()->position().z < zLimit) return;
    GameManager::AddToScore(-1);
    gameObject()->SetActive(false);
}
