/*
 * Lays one row when the music clock's bar position rises, drawing lanes without repeats and
 * handing each pillar the clock. Rows count towards a difficulty step, which a later frame applies
 * before it looks for a new bar. `lastRow` holds the newest row's pillars for `RowBlocks`.
 */
#include "game/games/pillars/pillar_spawner.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/games/pillars/pillar_move.h"
#include "game/music/music_timing.h"
#include "game/services/object_pooler.h"

void PillarSpawner::Init() {
    LoadSpawnPoints();
    currentRound = 0;
}

void PillarSpawner::LoadSpawnPoints() {
    spawnPoints.clear();
    // A radius of 4 gives seven lanes, 0 to 3 on either side, so the most pillars a row can ask
    // for, four, always fit.
    const int n = Mathf::FloorToInt(radius);
    if (n < 1) return;
    spawnPoints.push_back(0);
    for (int i = 1; i < n; ++i) {
        spawnPoints.push_back(float(i));
        spawnPoints.push_back(float(-i));
    }
}

void PillarSpawner::Update() {
    if (GameManager::isPaused) return;
    if (rowCounter >= threshold) {
        currentRound += 1;
        rowCounter = 0;
        GameManager::IncreaseSpeedFactor();
    }
    MusicTiming* clock = timing.get();
    if (!clock) return;
    const int bar = clock->BarPosition();
    // A clock that jumps several bars between frames still gets one row, and one that falls back
    // gets none until it passes `lastBar` again.
    if (lastBar < bar) {
        lastBar = bar;
        SpawnRow();
    }
}

void PillarSpawner::SpawnRow() {
    std::vector<float> lanes = spawnPoints;
    lastRow.clear();
    // Rounds 0 and 1 both give one pillar, so the first step raises only the speed factor.
    pillarsPerRow = Mathf::Clamp(currentRound, 1, Mathf::FloorToInt(radius));
    for (int placed = 0; placed < pillarsPerRow && !lanes.empty(); ++placed) {
        // Only the height and depth are used from here; x comes from the lane drawn below, which
        // is then removed so that no two pillars share it.
        const Vector3 p = GetSpawnPosition();
        const int index = Random::Range(0, int(lanes.size()));
        const float x = lanes[size_t(index)];
        lanes.erase(lanes.begin() + index);
        SpawnWithTime({x, p.y, p.z});
    }
    const Vector3 own = transform()->position();
    HandTiming(SpawnItem(own, scorePillar));
    rowCounter += 1;
}

Vector3 PillarSpawner::GetSpawnPosition() {
    Vector3 p = transform()->position();
    p.x += Random::Range(-radius, radius);
    return p;
}

void PillarSpawner::SpawnWithTime(Vector3 pos) {
    GameObject* pillar = SpawnItem(pos);
    HandTiming(pillar);
    if (pillar) lastRow.emplace_back(pillar);
}

bool PillarSpawner::RowBlocks(float x, float halfWidth, float z) const {
    for (const Ref<GameObject>& pillar : lastRow) {
        const GameObject* o = pillar.get();
        if (!o || !o->activeSelf()) continue;
        const Vector3 p = o->transform()->position();
        if (p.z >= z && std::fabs(p.x - x) < halfWidth) return true;
    }
    return false;
}

void PillarSpawner::HandTiming(GameObject* pillar) {
    if (!pillar) return;
    // `PillarMove` reads the clock when its travel starts, in its first unpaused update, so it
    // must be set right after the spawn.
    if (auto* move = pillar->GetComponent<PillarMove>()) move->timing = timing;
}
