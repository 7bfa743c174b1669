/*
 * Overloads fill in the position, then the tag, and end in one call to the pooler. The default
 * position comes from a virtual method, so a subclass can change placement by overriding that
 * alone.
 */
#include "game/services/spawner.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/services/object_pooler.h"

GameObject* Spawner::SpawnItem() {
    return SpawnItem(GetSpawnPosition());
}

GameObject* Spawner::SpawnItem(Vector3 pos) {
    return SpawnItem(pos, item);
}

GameObject* Spawner::SpawnItem(Vector3 pos, const std::string& spawnTag) {
    ObjectPooler* p = pooler.get();
    if (!p) {
        Log::Error("Spawner: \"{}\" has no pooler; set its pooler field", gameObject()->name);
        return nullptr;
    }
    // This can be null too, when the pooler has no pool for the tag.
    return p->SpawnFromPool(spawnTag, pos, Quaternion::identity());
}

void Spawner::SpawnGroup(int count) {
    for (int i = 0; i < count; ++i)
        SpawnItem(GetSpawnPosition());
}

Vector3 Spawner::GetSpawnPosition() {
    return Vector3::zero();
}
