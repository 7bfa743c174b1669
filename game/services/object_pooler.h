#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class GameObject;

/// Keeps, per pool tag, a first-in-first-out queue of clones of one template, made when the
/// component is created, and hands them out in turn. Objects go back simply by being set
/// inactive; the pooler never destroys them. When the head of a queue is still in use, the
/// pool grows by cloning it.
class ObjectPooler : public Component {
  public:
    struct Pool {
        std::string tag;
        /// The object the pool clones (usually a template object).
        Ref<GameObject> templateObject;
        int size = 0;
    };

    /// Hashes `std::string_view` too, so a lookup by a literal makes no string.
    struct TagHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Queue = std::deque<Ref<GameObject>>;

    std::vector<Pool> allPools;
    std::unordered_map<std::string, Queue, TagHash, std::equal_to<>> poolDictionary;

    /// Builds the pools, in `allPools` order. A pool without a template, or whose tag is
    /// taken, is left out (and logged).
    void Initiate();
    /// The next object of the pool, active and placed (activated first, then moved), or null
    /// (and the fixed log line) when `tag` names no pool. An empty pool grows from its
    /// template.
    GameObject* SpawnFromPool(std::string_view tag, Vector3 position, Quaternion rotation);

    void Awake() override { Initiate(); }

  private:
    GameObject* GrowFromTemplate(std::string_view tag, Queue& queue, Vector3 position,
                                 Quaternion rotation);
};
