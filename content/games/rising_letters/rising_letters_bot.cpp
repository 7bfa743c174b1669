#include "content/bots/autoplay.h"
#include "content/games/rising_letters/rising_letters.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/games/rising_letters/letter_node.h"
#include "game/games/rising_letters/letter_spawner.h"

namespace content {
namespace {

// About five presses a second: quick, but a hand's pace.
constexpr int kTicksBetweenPresses = 12;

}  // namespace

void RisingLettersBot::Play(AutoplayBot& hands) {
    if (BotTicks() - lastTapTick_ < kTicksBetweenPresses) return;
    if (!spawner_) {
        if (GameObject* found = GameObject::Find("Letter Spawner"))
            spawner_ = found->GetComponent<LetterSpawner>();
    }
    const LetterSpawner* spawner = spawner_.get();
    const LetterNode* next = spawner ? spawner->NextLetter() : nullptr;
    Camera* cam = Camera::main();
    if (!next || !cam) return;
    const Vector3 p = cam->WorldToScreenPoint(next->transform()->position());
    // The HUD covers the top of the screen and the word panel the bottom: presses there are
    // the UI's. The letter rises on into the clear band or wraps round to it.
    const float h = static_cast<float>(Screen::height());
    if (p.z <= 0 || p.y < 0.2f * h || p.y > 0.8f * h) return;
    hands.TapAt({p.x, p.y});
    lastTapTick_ = BotTicks();
}

}  // namespace content
