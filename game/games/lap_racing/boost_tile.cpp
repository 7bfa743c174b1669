#include "game/games/lap_racing/boost_tile.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/boost_spawner.h"
#include "game/games/lap_racing/player_car_controller.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/services/sfx_manager.h"

void BoostTile::Awake() {
    rend = GetComponent<MeshRenderer>();
}

void BoostTile::OnEnable() {
    ToggleColor(true);
    baseSize = transform()->localScale;
    const float grow = std::clamp(GameManager::FactorPercent() / 1.75f, 1.0f, 1.5f);
    transform()->localScale = baseSize * grow;
}

void BoostTile::OnDisable() {
    ToggleColor(false);
    transform()->localScale = baseSize;
}

void BoostTile::SetSpawner(BoostSpawner* s) {
    spawner = s;
}

void BoostTile::ToggleColor(bool isOn) {
    isOn_ = isOn;
    if (MeshRenderer* r = rend.get()) r->material.color = isOn ? activeClr : inactiveClr;
}

void BoostTile::Deactivate() {
    if (BoostSpawner* s = spawner.get()) s->SpawnBoost();
    gameObject()->SetActive(false);
}

void BoostTile::SpawnLyrics() {
    BoostSpawner* s = spawner.get();
    LyricSpawner* l = s ? s->lyrics.get() : nullptr;
    if (l) l->SpawnLyricAt(transform()->position());
}

void BoostTile::OnTriggerEnter(Collider* other) {
    if (!other || other->gameObject()->tag != "Player") return;
    GameManager::AddToScoreSingle();
    if (PlayerCarController* car = PlayerCarController::Instance.get()) car->PushCar();
    if (BoostSpawner* s = spawner.get()) s->goalReached = true;
    ToggleColor(false);
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySoftSFX("Accept");
    onTaken.Invoke();
}

void BoostTile::OnTriggerExit(Collider* other) {
    if (!other || other->gameObject()->tag != "Player") return;
    StopAllSequences();
    StartSequence(HandOver());
}

Sequence BoostTile::HandOver() {
    const double wait = delay / GameManager::speedFactor;
    // At 60 frames a second the next tile comes in the first frame the wait has passed in,
    // counted from the frame of the car's exit (a fixed step's). Other frame rates bring it
    // in the last frame before or at that 60th, so that the car and its bot find it there
    // from the same moment on rather than up to a frame later.
    const double from = Time::timeAsDouble;
    const double at60 = Time::SixtiethFor(Time::SixtiethFor(Time::fixedTime, true) + wait, true);
    for (;;) {
        co_await NextFrame();
        const double t = Time::timeAsDouble;
        if (Time::frameSteps == 1 ? t + 1e-5 >= from + wait
                                  : t + Time::deltaTime > at60 + 1e-6 || t + 1e-6 >= at60)
            break;
    }
    if (BoostSpawner* s = spawner.get(); s && Time::frameSteps != 1) s->nextShownFrom = at60;
    Deactivate();
}
