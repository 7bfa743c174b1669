#include <cmath>

#include "content/bots/autoplay.h"
#include "content/games/pillars/pillars.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "game/games/drag/soul_controller.h"
#include "game/games/rhythm/pillar_spawner.h"

namespace content {
namespace {

// A pillar closer than this to the soul's centre (in x) would touch it: half a pillar, the
// soul's radius and a little room.
constexpr float kClearance = 0.275f + 0.25f + 0.15f;
// The soul's reach: the lanes it can fly to.
constexpr float kReach = 3;

}  // namespace

void PillarsBot::Play(AutoplayBot& hands) {
    GameObject* soulObject = GameObject::Find("Soul");
    GameObject* spawnerObject = GameObject::Find("Pillar Spawner");
    const PillarSpawner* spawner =
        spawnerObject ? spawnerObject->GetComponent<PillarSpawner>() : nullptr;
    Camera* cam = Camera::main();
    if (!soulObject || !spawner || !cam || !hands.input()) return;
    const Vector3 soul = soulObject->transform()->position();
    // Pillars that have passed the soul no longer matter.
    const float behind = soul.z - 0.6f;
    if (spawner->RowBlocks(targetX_, kClearance, behind)) {
        float best = targetX_;
        float bestDistance = 1e9f;
        for (float lane : spawner->spawnPoints) {
            if (std::fabs(lane) > kReach || spawner->RowBlocks(lane, kClearance, behind)) continue;
            const float d = std::fabs(lane - soul.x);
            if (d < bestDistance) bestDistance = d, best = lane;
        }
        targetX_ = best;
    }
    const Vector3 p = cam->WorldToScreenPoint({targetX_, SoulController::kHeight, -2});
    const Vector2 pixel{p.x, p.y};
    if (!holding_) {
        hands.input()->QueuePointerDown(pixel);
        holding_ = true;
    } else {
        hands.input()->QueuePointerMove(pixel);
    }
}

}  // namespace content
