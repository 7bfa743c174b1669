#include <algorithm>

#include "content/bots/autoplay.h"
#include "content/games/cube_shooter/cube_shooter.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/render/camera.h"
#include "game/games/cube_shooter/cuber.h"

namespace content {
namespace {

// Where the bot's swipes run on the floor: inside the firing box, up the lane.
constexpr float kPressZ = -4.5f;
constexpr float kReleaseZ = -2.5f;
// The far end of the field the bot waits for a cube to pass before it fires.
constexpr float kInRangeZ = 20;

Vector2 Pixel(Vector3 world) {
    Camera* cam = Camera::main();
    Vector3 p = cam ? cam->WorldToScreenPoint(world) : Vector3{};
    return {p.x, p.y};
}

}  // namespace

std::vector<GameObject*> OpenCubes() {
    std::vector<GameObject*> out;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(kCubeTag)) {
        const Cuber* c = o->GetComponent<Cuber>();
        if (c && !c->isShattered) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
        return a->transform()->position().z < b->transform()->position().z;
    });
    return out;
}

void CubeShooterBot::Play(AutoplayBot& hands) {
    InputModule* input = hands.input();
    if (!input) return;
    if (BotTicks() - lastShotTick_ < 6) return;
    std::erase_if(shotAt_, [](const Ref<GameObject>& o) {
        const GameObject* g = o.get();
        const Cuber* c = g ? g->GetComponent<Cuber>() : nullptr;
        return !g || !g->activeInHierarchy() || !c || c->isShattered;
    });
    for (GameObject* cube : OpenCubes()) {
        const Vector3 at = cube->transform()->position();
        if (at.z > kInRangeZ) break;
        if (std::any_of(shotAt_.begin(), shotAt_.end(),
                        [&](const Ref<GameObject>& o) { return o.get() == cube; }))
            continue;
        // The whole swipe is queued at once, so that it ends even if the game stops meanwhile
        // (a finger left down would swallow the next tap on a panel).
        const Vector2 to = Pixel({at.x, 0, kReleaseZ});
        input->QueuePointerDown(Pixel({at.x, 0, kPressZ}));
        input->AddScript(
            {TimedInputEvent::AtFrame(Time::frameCount + 2, InputEvent::PointerMove(to)),
             TimedInputEvent::AtFrame(Time::frameCount + 3, InputEvent::PointerUp(to))});
        lastShotTick_ = BotTicks();
        shotAt_.emplace_back(cube);
        return;
    }
}

}  // namespace content
