/*
 * Turns the player's crossings into laps, speed and score. Entry stores the position and a reduced
 * speed, which SpawnShadow hands to a pooled shadow car on exit.
 */
#include "game/games/lap_racing/finish_line.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/raw_car_controller.h"
#include "game/games/lap_racing/shadow_car_controller.h"

void FinishLine::OnTriggerEnter(Collider* other) {
    if (!other) return;
    GameObject* o = other->gameObject();
    if (o->tag == "Player") {
        if (RawCarController* p = player.get()) shadowSpeed = p->Velocity() * 0.9f;
        GameManager::IncreaseSpeedFactor();
        // Tested before the count rises, so 2 here means the third entry, while the same test in
        // OnTriggerExit already passes after the second.
        if (laps >= 2) GameManager::AddToScoreSpecial();
        spawnPosition = other->transform()->position();
        laps = laps + 1;
        onPlayerEntry.Invoke();
    }
    if (o->tag == "Shadow") {
        if (auto* car = o->GetComponent<RawCarController>()) {
            car->LapMade();
            // Starts the shadow's angle again from 0 for its new lap.
            car->ResetTimeCounter(0);
        }
    }
}

void FinishLine::OnTriggerExit(Collider* other) {
    if (other && other->gameObject()->tag == "Player" && laps >= 2) SpawnShadow();
}

void FinishLine::SpawnShadow() {
    GameObject* o = SpawnItem(spawnPosition);
    auto* shadow = o ? o->GetComponent<ShadowCarController>() : nullptr;
    if (!shadow) return;
    shadow->ResetTimeCounter(backStep);
    if (RawCarController* p = player.get()) shadow->circlePosition = p->circlePosition;
    // Set after the spawn, because enabling a RawCarController resets activeSpeed to its base
    // value.
    shadow->activeSpeed = shadowSpeed;
}
