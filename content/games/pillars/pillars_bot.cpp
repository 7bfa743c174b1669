#include <cmath>

#include "content/bots/autoplay.h"
#include "content/games/pillars/pillars.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/games/pillars/pillar_spawner.h"

namespace content {
namespace {}  // namespace

Vector2 PillarsPointerFor(float x) {
    const Camera* cam = Camera::main();
    if (!cam) return {0, 0};
    const Transform* t = cam->transform();
    // The drag's depth is minus the camera's z; the camera looks along +z, turned only about x.
    const Vector3 onPlane = t->position() + t->forward() * -t->position().z + t->right() * x;
    const Vector3 p = cam->WorldToScreenPoint(onPlane);
    return {p.x, p.y};
}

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
    if (!soulObject || !spawner) return;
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
    // Taps on the target: each press pulls the soul a third of the way there. No press
    // outlasts the bot's playing time and holds up the panels' buttons.
    if (std::fabs(soul.x - targetX_) < 0.02f || Time::frameCount - lastTapFrame_ < 2) return;
    hands.TapAt(PillarsPointerFor(targetX_));
    lastTapFrame_ = Time::frameCount;
}

}  // namespace content
