#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class ObjectPooler;
class Texture;

/// Sends up batches of cubes, then one platform, in stretches: a stretch runs until the
/// game's total of cubes reaches the batch size times the spawn limit, and the next one
/// starts when the runner passes a spawn trigger. Its scene object is named "@CUBE_SPAWNER".
class EnemyCubeSpawner : public Component {
  public:
    /// The spawn limit doubles at every landing and stops growing here, so that it stays
    /// within an `int` however many platforms the runner lands on (far more cubes than a
    /// game can ever send up).
    static constexpr int kSpawnLimitCap = 1 << 30;

    Ref<ObjectPooler> pooler;
    std::string cubeTag;
    std::string platformTag;
    float spaceBetweenCubes = 2;
    float baseY = -12;
    float lastYPos = -12;
    float maxWidth = 2.5f;
    static inline int spawnLimit = 8;
    static inline int baseSpawnLimit = 8;
    int cubesSpawned = 0;
    bool platformSpawned = false;
    int platSpawnedCount = 0;
    float currentSpawnStart = 0;
    float spawnTime = 2;
    bool isSpawning = false;
    static inline int maxCube = 5;
    int cubesPerSpawn = 1;
    std::vector<std::shared_ptr<const Texture>> randTextures;
    std::vector<std::string> loveWords;

    /// Starts a stretch unless one is running; the batch size follows the speed factor.
    /// Starts a stretch, timed from now; at frame rates other than 60, from the 60th of a
    /// second in which a game at 60 would have started it for a moment `at` (a fixed step's
    /// when `fixedStep`).
    void StartSpawnLoop(float at = 0, bool fixedStep = false);
    bool CanSpawn() const;
    Vector3 GetRandomPosition() const;
    /// `late`: the game time since the spawn fell due, which the new object is moved on by.
    void SpawnCube(float late = 0);
    void SpawnPlatform(float late = 0);
    /// Idle again, with the cube count back to 0 (for a control or event of the scene).
    void ResetSpawn();

    static void DoubleSpawnLimit() { IncreaseSpawnLimit(spawnLimit); }
    /// Adds `amnt`, kept within [0, `kSpawnLimitCap`].
    static void IncreaseSpawnLimit(int amnt);
    static void ResetSpawnLimit() { spawnLimit = baseSpawnLimit; }

    /// Hooks the limit's doubling to the rules' platform landings.
    void Awake() override;
    void Start() override;
    void Update() override;
};
