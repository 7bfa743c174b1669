#include "game/services/object_pooler.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"

void ObjectPooler::Initiate() {
    poolDictionary = {};
    for (const Pool& pool : allPools) {
        if (!pool.templateObject) {
            Log::Error("ObjectPooler: pool \"{}\" has no template; it is left out", pool.tag);
            continue;
        }
        if (poolDictionary.count(pool.tag)) {
            Log::Error("ObjectPooler: pool tag \"{}\" is used twice; the second pool is left out",
                       pool.tag);
            continue;
        }
        Queue queue;
        for (int i = 0; i < pool.size; ++i) {
            GameObject* clone = Instantiate(pool.templateObject.get());
            clone->SetActive(false);
            queue.emplace_back(clone);
        }
        poolDictionary.emplace(pool.tag, std::move(queue));
    }
}

GameObject* ObjectPooler::SpawnFromPool(std::string_view tag, Vector3 position,
                                        Quaternion rotation) {
    auto it = poolDictionary.find(tag);
    if (it == poolDictionary.end()) {
        // The empty quotes are the game's fixed line for a missing pool, whatever the tag:
        // callers and tests look for exactly these characters.
        Log::Warning("Tag: \"\" isn't in dictionary");
        return nullptr;
    }
    Queue& queue = it->second;
    // Pooled objects should never be destroyed; if one was, it leaves the rotation.
    while (!queue.empty() && !queue.front())
        queue.pop_front();
    if (queue.empty()) return GrowFromTemplate(tag, queue, position, rotation);

    // The handle moves from the head to the tail, which keeps the rotation cheap.
    Ref<GameObject> head = std::move(queue.front());
    queue.pop_front();
    GameObject* object = head.get();
    queue.push_back(std::move(head));
    if (object->activeSelf()) {
        // Still in use: it keeps its turn, and a copy of it (in its current state) is handed
        // out instead, behind it in the queue.
        object = Instantiate(object, position, rotation);
        queue.emplace_back(object);
    }
    object->SetActive(true);
    object->transform()->SetPositionAndRotation(position, rotation);
    return object;
}

GameObject* ObjectPooler::GrowFromTemplate(std::string_view tag, Queue& queue, Vector3 position,
                                           Quaternion rotation) {
    for (const Pool& pool : allPools) {
        if (pool.tag != tag || !pool.templateObject) continue;
        Log::Warning("ObjectPooler: pool \"{}\" is empty; it grows from its template", pool.tag);
        GameObject* object = Instantiate(pool.templateObject.get(), position, rotation);
        object->SetActive(true);
        queue.emplace_back(object);
        return object;
    }
    Log::Error("ObjectPooler: pool \"{}\" is empty and its template is gone", tag);
    return nullptr;
}
