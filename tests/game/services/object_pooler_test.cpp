/*
 * Checks object pools through live game objects: how they are built, how they rotate, how they
 * grow, and how spawners draw from them. MakePooler fills in the pools and activates the pooler,
 * and the tests then spawn and read poolDictionary directly. Each pool there is a queue: a spawn
 * takes from the front and puts the object at the back, so the order of the queue shows what was
 * handed out last. An object goes back to its pool just by being deactivated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/services/object_pooler.h"
#include "game/services/spawner.h"
#include "tests/game/core/game_fixture.h"

namespace {

/// Records where its object stood when it was enabled.
struct Marker : Component {
    // Set to 7 on one pooled object, so that a clone of that object can be told from a clone of
    // the template, where it is still 0.
    int state = 0;
    std::vector<Vector3> enabledAt;
    // The position is read during the enable itself, so an object that is activated first and
    // moved afterwards leaves its old place here.
    void OnEnable() override { enabledAt.push_back(transform()->position()); }
};

/// Spawns along the x axis, one step further each time.
struct LineSpawner : Spawner {
    float next = 0;
    // The post-increment hands out 0, 1, 2 and so on, and leaves next equal to the number of
    // positions asked for.
    Vector3 GetSpawnPosition() override { return {next++, 0, 0}; }
};

}  // namespace

class PoolTest : public GameTest {
  protected:
    /// A pooler with one pool per (tag, size), cloning a template at (0, 5, 0).
    ObjectPooler* MakePooler(std::vector<std::pair<std::string, int>> pools) {
        GameObject* tpl = GameObject::CreateTemplate("Thing");
        tpl->AddComponent<Marker>();
        // No spawn position in these tests equals (0, 5, 0), so a clone still standing there has
        // not been moved yet.
        tpl->transform()->SetPosition({0, 5, 0});
        GameObject* o = GameObject::Create("Pooler");
        // The pooler stays inactive until its pools are listed, because activation builds the
        // dictionary. Tests read it straight after this call, with no frame in between.
        o->SetActive(false);
        auto* pooler = o->AddComponent<ObjectPooler>();
        for (auto& [tag, size] : pools)
            pooler->allPools.push_back({tag, tpl, size});
        o->SetActive(true);
        return pooler;
    }
    GameObject* Spawn(ObjectPooler* p, const std::string& tag, Vector3 at = {}) {
        return p->SpawnFromPool(tag, at, Quaternion::identity());
    }
};

TEST_F(PoolTest, BuildsInactiveClonesAtTheTemplatesPlace) {
    // Two pools claim the tag a. The first gives three objects and the second is refused with one
    // error, so the result is two keys and three objects, not five. A size of 0 still makes a key.
    ObjectPooler* p = MakePooler({{"a", 3}, {"b", 0}, {"a", 2}});
    ASSERT_EQ(p->poolDictionary.size(), 2u);
    EXPECT_EQ(p->poolDictionary["a"].size(), 3u) << "the second pool tagged a is left out";
    EXPECT_EQ(Log::ErrorCount(), 1);
    for (const Ref<GameObject>& o : p->poolDictionary["a"]) {
        EXPECT_FALSE(o->activeSelf());
        EXPECT_EQ(o->transform()->parent(), nullptr);
        EXPECT_EQ(o->transform()->position(), (Vector3{0, 5, 0}));
        EXPECT_EQ(o->GetComponent<Marker>()->enabledAt.size(), 1u) << "woke, then put away";
    }
    EXPECT_TRUE(p->poolDictionary["b"].empty());
}

TEST_F(PoolTest, HandsOutInRotationAndGrowsWhenAllAreInUse) {
    ObjectPooler* p = MakePooler({{"t", 3}});
    // The creation order is copied first, because each spawn reorders the queue.
    std::vector<GameObject*> made;
    for (const Ref<GameObject>& o : p->poolDictionary["t"])
        made.push_back(o.get());
    for (int i = 0; i < 3; ++i) {
        GameObject* o = Spawn(p, "t", {float(i), 0, 0});
        EXPECT_EQ(o, made[i]) << "creation order";
        EXPECT_TRUE(o->activeSelf());
        EXPECT_EQ(o->transform()->position(), (Vector3{float(i), 0, 0}));
        // Enabled before it was moved: it saw its old place.
        EXPECT_EQ(o->GetComponent<Marker>()->enabledAt.back(), (Vector3{0, 5, 0}));
    }
    // All three objects are active by now, so the pool has to grow from 3 to 4, and the new object
    // joins at the back.
    GameObject* fourth = Spawn(p, "t", {9, 9, 9});
    EXPECT_EQ(std::find(made.begin(), made.end(), fourth), made.end()) << "a new object";
    EXPECT_EQ(fourth->transform()->position(), (Vector3{9, 9, 9}));
    EXPECT_EQ(p->poolDictionary["t"].size(), 4u);
    EXPECT_EQ(p->poolDictionary["t"].back().get(), fourth);
}

TEST_F(PoolTest, ReturnsByDeactivationAndClonesTheObjectInUse) {
    ObjectPooler* p = MakePooler({{"t", 2}});
    GameObject* first = Spawn(p, "t");
    GameObject* second = Spawn(p, "t");
    // Deactivating is the whole return; the pooler is not told.
    first->SetActive(false);
    second->GetComponent<Marker>()->state = 7;
    EXPECT_EQ(Spawn(p, "t"), first);
    // The queue is second, first at this point. Second is at the front and in use, so it is cloned
    // and moved to the back, and the clone follows it.
    GameObject* grown = Spawn(p, "t", {1, 2, 3});
    EXPECT_NE(grown, first);
    EXPECT_NE(grown, second);
    EXPECT_EQ(grown->GetComponent<Marker>()->state, 7) << "cloned from the second, as it stands";
    ASSERT_EQ(p->poolDictionary["t"].size(), 3u);
    // Queue now: first, second, grown.
    EXPECT_EQ(p->poolDictionary["t"][0].get(), first);
    EXPECT_EQ(p->poolDictionary["t"][1].get(), second);
    EXPECT_EQ(p->poolDictionary["t"][2].get(), grown);
}

TEST_F(PoolTest, UnknownTagsEmptyPoolsAndDestroyedObjects) {
    ObjectPooler* p = MakePooler({{"t", 2}, {"none", 0}});
    // Drops whatever building the pools logged, so the last line read below comes from the missing
    // tag.
    Log::Clear();
    EXPECT_EQ(Spawn(p, "missing"), nullptr);
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().text, "Tag: \"\" isn't in dictionary");

    GameObject* grown = Spawn(p, "none", {1, 0, 0});
    ASSERT_NE(grown, nullptr) << "an empty pool grows from its template";
    EXPECT_TRUE(grown->activeSelf());
    EXPECT_EQ(p->poolDictionary["none"].size(), 1u);

    GameObject* doomed = p->poolDictionary["t"].front().get();
    GameObject* other = p->poolDictionary["t"].back().get();
    // The doomed object is at the front, so the next spawn meets it first. The frame lets the
    // destruction take effect; the spawn then drops the entry and goes on to the other object.
    Destroy(doomed);
    Frames(1);
    EXPECT_EQ(Spawn(p, "t"), other) << "a destroyed object leaves the rotation";
    EXPECT_EQ(p->poolDictionary["t"].size(), 1u);
}

TEST_F(PoolTest, SpawnersPlaceItemsOfTheirTag) {
    ObjectPooler* p = MakePooler({{"t", 4}, {"u", 1}});
    auto* s = GameObject::Create("Spawner")->AddComponent<LineSpawner>();
    s->item = "t";
    s->pooler = p;
    s->SpawnGroup(0);
    s->SpawnGroup(-1);
    EXPECT_EQ(s->next, 0) << "nothing for counts of 0 or less";
    s->SpawnGroup(3);
    EXPECT_EQ(s->next, 3);
    int active = 0;
    for (const Ref<GameObject>& o : p->poolDictionary["t"])
        active += o->activeSelf();
    EXPECT_EQ(active, 3);
    // Three of the four objects are out and next is 3, so this takes the last free one and places
    // it at x = 3.
    GameObject* o = s->SpawnItem();
    EXPECT_EQ(o->transform()->position(), (Vector3{3, 0, 0}));
    EXPECT_EQ(o->transform()->rotation(), Quaternion::identity());
    // This overload takes its place and tag from the arguments instead of the spawner's own item.
    // The pool holds one object, which is at the front again after its turn.
    GameObject* u = s->SpawnItem({0, 1, 0}, "u");
    EXPECT_EQ(u, p->poolDictionary["u"].front().get());

    auto* base = GameObject::Create("Base")->AddComponent<Spawner>();
    base->item = "t";
    base->pooler = p;
    EXPECT_EQ(base->GetSpawnPosition(), Vector3::zero());
    base->pooler = nullptr;
    EXPECT_EQ(base->SpawnItem(), nullptr);
    // The missing pooler accounts for the one error of the whole test; the counts of 0 and -1
    // above logged none.
    EXPECT_EQ(Log::ErrorCount(), 1);
}
