/*
 * Sets the cube's x and z in one step, ignoring the target's height.
 */
#include "game/games/push_tiles/push_cube.h"

#include "engine/core/transform.h"

void PushCube::GoToGridPosition(Vector3 pos) {
    transform()->SetPosition({pos.x, transform()->position().y, pos.z});
}
