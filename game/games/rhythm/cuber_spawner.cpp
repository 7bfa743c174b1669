/*
 * Builds the lane list once and draws each row from a copy of it, leaving the full list for the
 * next row. The shared round sets the row size, held between 1 and the whole part of `radius`.
 */
#include "game/games/rhythm/cuber_spawner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/services/object_pooler.h"

void CuberSpawner::Init() {
    LoadSpawnPoints();
    currentRound = 0;
}

void CuberSpawner::LoadSpawnPoints() {
    spawnPoints.clear();
    const int n = static_cast<int>(std::floor(radius));
    if (n < 1) return;
    spawnPoints.push_back(0);
    // A radius of 4 gives 0, 1, -1, 2, -2, 3, -3: seven lanes, for at most four cubes in a row.
    for (int i = 1; i < n; ++i) {
        spawnPoints.push_back(static_cast<float>(i));
        spawnPoints.push_back(static_cast<float>(-i));
    }
}

void CuberSpawner::SpawnRow() {
    std::vector<float> lanes = spawnPoints;
    // The floor of 1 keeps the clamp's bounds in order when `radius` is below 1. The lane list is
    // empty then, so the row is only its marker.
    const int most = std::max(1, static_cast<int>(std::floor(radius)));
    pillarsPerRow = std::clamp(currentRound, 1, most);
    for (int placed = 0; placed < pillarsPerRow && !lanes.empty(); ++placed) {
        Vector3 p = GetSpawnPosition();
        const int index = Random::Range(0, static_cast<int>(lanes.size()));
        const float x = lanes[static_cast<size_t>(index)];
        lanes.erase(lanes.begin() + index);
        SpawnWithTime({x, p.y, p.z});
    }
    if (ObjectPooler* p = pooler.get())
        p->SpawnFromPool(scorePillar, transform()->position(), Quaternion::identity());
    rowCounter += 1;
}

Vector3 CuberSpawner::GetSpawnPosition() {
    Vector3 p = transform()->position();
    p.x += Random::Range(-radius, radius);
    return p;
}

GameObject* CuberSpawner::SpawnWithTime(Vector3 pos) {
    return SpawnItem(pos);
}
