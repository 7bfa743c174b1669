/*
 * Keeps a chain of tiles going: Start places the first, and a tile that hands over calls
 * SpawnBoost for the next, sometimes leaving a start time in nextShownFrom beforehand. A taken
 * tile sets goalReached, which decides what happens to the lives when the player leaves the
 * trigger volume.
 */
#include "game/games/lap_racing/boost_spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/boost_tile.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/services/timer.h"

void BoostSpawner::SpawnBoost() {
    GameObject* o = SpawnItem(GetSpawnPosition());
    if (BoostTile* tile = o ? o->GetComponent<BoostTile>() : nullptr) {
        tile->SetSpawner(this);
        tile->shownFrom = nextShownFrom >= 0 ? nextShownFrom : Time::timeAsDouble;
    }
    // Cleared even if no tile was spawned, so a later one can't pick up an old time.
    nextShownFrom = -1;
}

// Places one tile at once and arms the timer for another, which CheckSpawnTimer places when called
// after the time is up.
void BoostSpawner::SpawnBoost(float delay) {
    SpawnBoost();
    Timer* timer = spawnTimer.get();
    if (!timer) return;
    timer->ConstructTimer(delay);
    timer->ResetTimer(true);
    timerOn = true;
}

void BoostSpawner::CheckSpawnTimer() {
    Timer* timer = spawnTimer.get();
    if (timerOn && timer && timer->TimerIsUp()) {
        SpawnBoost();
        timerOn = false;
    }
}

Vector3 BoostSpawner::GetSpawnPosition() {
    Vector3 p = transform()->position();
    // A radius of 10 gives offsets from -5 to 5.
    const float along = Random::Range(-radius / 2, radius / 2);
    if (zSpawner)
        p.z += along;
    else
        p.x += along;
    return p;
}

void BoostSpawner::SpawnLyrics(Vector3 location) {
    if (LyricSpawner* l = lyrics.get()) l->SpawnLyricAt(location);
}

void BoostSpawner::OnTriggerExit(Collider* other) {
    if (!other || other->gameObject()->tag != "Player") return;
    if (goalReached) {
        if (GameManager* g = gm.get()) g->EarnMaxLife();
        goalReached = false;
    } else {
        if (GameManager* g = gm.get()) g->LoseLife();
    }
}
