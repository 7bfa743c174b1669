/*
 * Reads two parts of the shared drag: its movement decides whether a bullet fires and which way,
 * its start point where the bullet appears.
 */
#include "game/games/cube_shooter/bullet_spawner.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/games/cube_shooter/bullet_move.h"
#include "game/games/shared/center_drag.h"

void BulletSpawner::RequestBullet() {
    const Vector3 drag = CenterDrag::moveVector;
    // The negated test also turns away a NaN drag.
    if (!(drag.z > threshold)) return;
    GameObject* bullet = SpawnItem();
    if (!bullet) return;
    if (auto* move = bullet->GetComponent<BulletMove>()) move->direction = {drag.x, 0, drag.z};
}

Vector3 BulletSpawner::GetSpawnPosition() {
    const Vector3 start = CenterDrag::startInput;
    // A drag begun at x 6, z -9 starts the bullet at x 4, z -6.
    return {std::clamp(start.x, -xLimit, xLimit), transform()->position().y,
            std::clamp(start.z, zLimit, kFarEdge)};
}
