#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class GameObject;
class ObjectPooler;

/// Base of the games' spawners: places pooled objects of one tag at positions that a subclass
/// chooses.
class Spawner : public Component {
  public:
    /// The pool tag spawned by default.
    std::string item;
    Ref<ObjectPooler> pooler;

    GameObject* SpawnItem();
    GameObject* SpawnItem(Vector3 pos);
    GameObject* SpawnItem(Vector3 pos, const std::string& spawnTag);
    /// `count` items, each at a fresh `GetSpawnPosition()`.
    virtual void SpawnGroup(int count);
    /// The origin here.
    virtual Vector3 GetSpawnPosition();
};
