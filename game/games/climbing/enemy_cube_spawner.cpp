#include "game/games/climbing/enemy_cube_spawner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/games/climbing/enemy_cube.h"
#include "game/games/climbing/platform_move.h"
#include "game/services/object_pooler.h"

namespace {

// Whether the frames are 60ths of a second, the pace the game was tuned at: its spawns then
// go by the frames' own times, as they always did.
bool Sixtieths() {
    return Time::unscaledFrameSteps == 1;
}

// Moves a rising object on by the game time it has missed (back, if negative).
void RiseBy(GameObject* o, float seconds) {
    if (!o || seconds == 0) return;
    const float up = EnemyCube::currentSpeed * GameManager::speedFactor * seconds;
    o->transform()->SetPosition(o->transform()->position() + Vector3{0, up, 0});
}

}  // namespace

void EnemyCubeSpawner::StartSpawnLoop(float at, bool fixedStep) {
    if (isSpawning) return;
    isSpawning = true;
    platformSpawned = false;
    currentSpawnStart = Sixtieths() ? Time::time : Time::SixtiethFor(at, fixedStep);
    const int rounded = static_cast<int>(std::clamp(Mathf::RoundHalfEven(GameManager::speedFactor),
                                                    1.0f, static_cast<float>(maxCube)));
    cubesPerSpawn = std::clamp(rounded, 1, std::max(maxCube, 1));
}

bool EnemyCubeSpawner::CanSpawn() const {
    return static_cast<int64_t>(cubesSpawned) <
           static_cast<int64_t>(cubesPerSpawn) * static_cast<int64_t>(spawnLimit);
}

Vector3 EnemyCubeSpawner::GetRandomPosition() const {
    const int k = std::max((platSpawnedCount + 2) / 2, 1);
    return {Random::Range(-maxWidth, maxWidth),
            static_cast<float>(k) * lastYPos + spaceBetweenCubes, transform()->position().z};
}

void EnemyCubeSpawner::SpawnCube(float late) {
    ObjectPooler* pool = pooler.get();
    GameObject* cube =
        pool ? pool->SpawnFromPool(cubeTag, GetRandomPosition(), Quaternion::identity()) : nullptr;
    RiseBy(cube, late);
    if (cube && !randTextures.empty()) {
        if (auto* look = cube->GetComponent<MeshRenderer>())
            look->material.mainTexture =
                randTextures[size_t(Random::Range(0, static_cast<int>(randTextures.size())))];
    }
    cubesSpawned += 1;
}

void EnemyCubeSpawner::SpawnPlatform(float late) {
    const Vector3 p = GetRandomPosition();
    ObjectPooler* pool = pooler.get();
    GameObject* platform =
        pool ? pool->SpawnFromPool(platformTag, {0, p.y * 2.5f, p.z}, Quaternion::identity())
             : nullptr;
    RiseBy(platform, late);
    if (platform && !loveWords.empty()) {
        if (auto* move = platform->GetComponent<PlatformMove>())
            move->ChangeText(
                loveWords[size_t(Random::Range(0, static_cast<int>(loveWords.size())))]);
    }
    platformSpawned = true;
    platSpawnedCount += 1;
}

void EnemyCubeSpawner::ResetSpawn() {
    isSpawning = false;
    cubesSpawned = 0;
    currentSpawnStart = Time::time;
    platformSpawned = false;
}

void EnemyCubeSpawner::IncreaseSpawnLimit(int amnt) {
    const int64_t next = static_cast<int64_t>(spawnLimit) + amnt;
    spawnLimit = static_cast<int>(std::clamp<int64_t>(next, 0, kSpawnLimitCap));
}

void EnemyCubeSpawner::Awake() {
    GameManager::onPlatformReached = &EnemyCubeSpawner::DoubleSpawnLimit;
}

void EnemyCubeSpawner::Start() {
    lastYPos = baseY;
    isSpawning = false;
    cubesPerSpawn = 1;
    spawnLimit = baseSpawnLimit;
    StartSpawnLoop(Time::time - Time::deltaTime, false);
    platSpawnedCount = 0;
}

void EnemyCubeSpawner::Update() {
    if (!isSpawning) return;
    if (!(Time::time > currentSpawnStart + spawnTime)) return;
    // At 60 frames a second a spawn comes in the first frame after it is due, and the next is
    // timed from that frame. Other frame rates keep to that schedule, rather than lose up to
    // a frame at every spawn: the next is timed from the 60th in which this one fell due, and
    // what is spawned off it is moved on by the time between.
    const bool sixtieths = Sixtieths();
    const float due =
        sixtieths ? Time::time : Time::SixtiethFor(currentSpawnStart + spawnTime, false);
    const float late = sixtieths ? 0.0f : Time::time - due;
    if (CanSpawn()) {
        for (int i = 0; i < cubesPerSpawn; ++i)
            SpawnCube(late);
        spawnTime = 4 / EnemyCube::currentSpeed;
        currentSpawnStart = due;
    } else if (platformSpawned) {
        isSpawning = false;
    } else {
        SpawnPlatform(late);
    }
}
