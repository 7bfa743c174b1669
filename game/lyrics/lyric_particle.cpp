#include "game/lyrics/lyric_particle.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/core/game_manager.h"

void LyricParticle::MoveUp() {
    Transform* t = transform();
    t->SetPosition(t->position() +
                   Vector3::up() * (speed * Time::deltaTime * GameManager::FactorPercent()));
    if (t->position().y > maxHeight) {
        gameObject()->SetActive(false);
        return;
    }
    if (!player) return;
    t->LookAt(*player);
    // Text reads from its -z side: after looking at the target, half a turn shows it that side.
    t->Rotate(Vector3(0, 180, 0));
}
