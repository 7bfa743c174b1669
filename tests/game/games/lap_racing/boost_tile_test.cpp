/*
 * Drives a car by hand over pooled boost tiles and checks what a take, a miss and a hand-over do
 * to score, lives, speed and tile. Build wires the rules, the pool, the spawner and the car; one
 * frame later a test finds the tile with OutTile and places the car with CarTo.
 * GameManager::speedFactor is static and affects waits, sizes and the pushed speed, so tests set
 * it before the event that reads it.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/boost_spawner.h"
#include "game/games/lap_racing/boost_tile.h"
#include "game/games/lap_racing/player_car_controller.h"
#include "game/services/object_pooler.h"
#include "game/services/timer.h"
#include "tests/game/core/game_fixture.h"

namespace {

// A spawner at the origin whose tiles line up along z, a car that code moves, and the rules.
class BoostTileTest : public GameTest {
  protected:
    BoostTileTest() { engine.AddModule<PhysicsModule>(); }

    // The spawner's fields are filled in after its component is added, so they must be complete
    // before the first frame. Each test runs Frames(1) before it looks for a tile.
    void Build(bool zSpawner = true) {
        GameObject* rulesObject = GameObject::Create("Rules");
        rules = rulesObject->AddComponent<GameManager>();
        GameObject* tileTemplate = GameObject::CreateTemplate("Tile");
        tileTemplate->transform()->localScale = {2, 0.1f, 2};
        tileTemplate->AddComponent<MeshRenderer>();
        tileTemplate->AddComponent<BoxCollider>()->isTrigger = true;
        tileTemplate->AddComponent<BoostTile>();
        GameObject* pools = GameObject::Create("Pools");
        // The pools are built when the pooler wakes, once they are listed.
        pools->SetActive(false);
        pooler = pools->AddComponent<ObjectPooler>();
        pooler->allPools = {{"boost", tileTemplate, 2}};
        pools->SetActive(true);
        GameObject* s = GameObject::Create("Spawner");
        s->transform()->SetPosition({0, 0, 50});
        auto* volume = s->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        // Centred on z 50, the volume spans z 44 to 56 and x -2 to 2, wider than the 2-unit tile,
        // so a car can cross it beside the tile.
        volume->size = {4, 4, 12};
        spawner = s->AddComponent<BoostSpawner>();
        spawner->item = "boost";
        spawner->pooler = pooler;
        spawner->zSpawner = zSpawner;
        spawner->gm = rules;
        spawner->spawnTimer = s->AddComponent<Timer>();
        GameObject* carObject = GameObject::Create("Car");
        carObject->tag = "Player";
        auto* rb = carObject->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        carObject->AddComponent<BoxCollider>();
        car = carObject->AddComponent<PlayerCarController>();
        // Code places the car in these tests, not the circular motion.
        car->SetEnabled(false);
        car->transform()->SetPosition({0, 0, -50});
    }
    // Gives the first active tile in the pool's order, or null when none is out. With two tiles
    // out it can't tell the newer from the older.
    BoostTile* OutTile() const {
        for (const auto& o : pooler->poolDictionary.at("boost"))
            if (o->activeSelf()) return o->GetComponent<BoostTile>();
        return nullptr;
    }
    // Jumps the car, then runs frames so that physics can report the entry or exit. Tests that
    // time a wait pass 1 on leaving, as these frames already count towards it.
    void CarTo(Vector3 p, int frames = 3) {
        car->transform()->SetPosition(p);
        Frames(frames);
    }

    GameManager* rules = nullptr;
    ObjectPooler* pooler = nullptr;
    BoostSpawner* spawner = nullptr;
    PlayerCarController* car = nullptr;
};

TEST_F(BoostTileTest, TilesLieOnTheSpawnersLineOneAtATime) {
    Random::InitState(3);
    Build(true);
    Frames(1);
    for (int i = 0; i < 40; ++i) {
        const Vector3 p = spawner->GetSpawnPosition();
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
        EXPECT_GE(p.z, 45);
        EXPECT_LE(p.z, 55);
    }
    spawner->zSpawner = false;
    EXPECT_EQ(spawner->GetSpawnPosition().z, 50);
    BoostTile* tile = OutTile();
    ASSERT_TRUE(tile) << "the first tile is out before the first frame";
    EXPECT_EQ(tile->spawner.get(), spawner);
    EXPECT_TRUE(tile->IsOn());
}

TEST_F(BoostTileTest, TakingScoresPushesAndHandsOverAfterTheCarLeaves) {
    Build();
    Frames(1);
    GameManager::speedFactor = 2;
    BoostTile* tile = OutTile();
    ASSERT_TRUE(tile);
    const Vector3 at = tile->transform()->position();
    car->dragForce = 0.8f;
    int taken = 0;
    tile->onTaken.AddListener([&] { ++taken; });
    CarTo(at);
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_EQ(car->dragForce, 0) << "the car is pushed";
    EXPECT_FLOAT_EQ(car->activeSpeed, 4);
    EXPECT_TRUE(spawner->goalReached);
    EXPECT_FALSE(tile->IsOn());
    EXPECT_EQ(tile->rend->material.color, tile->inactiveClr);
    EXPECT_EQ(taken, 1);

    // Leaving starts the hand-over: delay 0.5 at speed factor 2 is 0.25 s.
    CarTo(at + Vector3{3, 0, 0}, 1);
    // With the leaving frame that makes 11 frames of a 60th, 0.18 s; the 8 below bring it to 19,
    // 0.32 s, past the 0.25 s wait.
    Frames(10);
    EXPECT_TRUE(tile->gameObject()->activeSelf()) << "after 0.18 s";
    Frames(8);
    EXPECT_FALSE(tile->gameObject()->activeSelf()) << "after 0.32 s";
    BoostTile* next = OutTile();
    ASSERT_TRUE(next);
    EXPECT_NE(next, tile);
    EXPECT_TRUE(next->IsOn());
}

// Driving over the tile again during its wait starts the wait again from the next leaving.
TEST_F(BoostTileTest, ReenteringDuringTheWaitRestartsTheHandOver) {
    Build();
    Frames(1);
    GameManager::speedFactor = 2;  // a wait of 0.25 s
    BoostTile* tile = OutTile();
    ASSERT_TRUE(tile);
    const Vector3 at = tile->transform()->position();
    CarTo(at);
    CarTo(at + Vector3{3, 0, 0}, 1);
    Frames(10);  // 0.18 s of the wait gone
    CarTo(at, 2);
    CarTo(at + Vector3{3, 0, 0}, 1);
    Frames(10);
    // Had the first wait kept running, 24 frames (0.4 s) would have passed since the first leaving
    // and the tile would be off by now.
    EXPECT_TRUE(tile->gameObject()->activeSelf()) << "0.2 s after the second leaving";
    Frames(8);
    EXPECT_FALSE(tile->gameObject()->activeSelf()) << "0.33 s after it";
    EXPECT_EQ(GameManager::currentScore, 2) << "each entry is a take";
}

TEST_F(BoostTileTest, TilesGrowWithTheSpeedFactorWithinBounds) {
    Build();
    Frames(1);
    struct Case {
        float factor, scale;
    };
    // The scale stays between 1 and 1.5: factor 1.4 gives the lower bound, 2.1 gives 1.2 in
    // between, and 3 and 4 both give the upper one.
    for (Case c : {Case{1.4f, 1}, {2.1f, 1.2f}, {3, 1.5f}, {4, 1.5f}}) {
        GameManager::speedFactor = c.factor;
        BoostTile* tile = OutTile();
        ASSERT_TRUE(tile);
        // Disabling restores the template's size and enabling scales it by the current factor, so
        // growth starts from 2 each round instead of piling up.
        tile->gameObject()->SetActive(false);
        EXPECT_FLOAT_EQ(tile->transform()->localScale.x, 2) << "back to its size";
        tile->gameObject()->SetActive(true);
        EXPECT_NEAR(tile->transform()->localScale.x, 2 * c.scale, 1e-5f) << c.factor;
        EXPECT_NEAR(tile->transform()->localScale.y, 0.1f * c.scale, 1e-5f);
    }
}

TEST_F(BoostTileTest, LeavingTheVolumeRefillsAfterATakeAndCostsALifeOtherwise) {
    Build();
    Frames(1);
    // Raises the limit and fills the lives to 3, so that two misses still leave 1.
    rules->AddMaxLife();
    rules->AddMaxLife();
    rules->EarnMaxLife();
    ASSERT_EQ(GameManager::currentLives, 3);
    // Through the volume beside the tile, twice.
    for (int i = 0; i < 2; ++i) {
        // An x of 1.6 is beyond the tile's half-width of 1 but within the volume's 2, so each pass
        // leaves without a take and costs a life: 3, 2, 1.
        CarTo({1.6f, 0, 50});
        CarTo({1.6f, 0, 80});
    }
    EXPECT_EQ(GameManager::currentLives, 1);
    BoostTile* tile = OutTile();
    ASSERT_TRUE(tile);
    CarTo(tile->transform()->position());
    CarTo({1.6f, 0, 80});
    EXPECT_EQ(GameManager::currentLives, 3) << "a take refills the lives";
    EXPECT_FALSE(spawner->goalReached);
    // The last leaving cleared goalReached, so the earlier take doesn't cover this pass and the
    // lives drop from 3 to 2.
    CarTo({1.9f, 0, 50});
    CarTo({1.9f, 0, 80});
    EXPECT_EQ(GameManager::currentLives, 2);
}

TEST_F(BoostTileTest, ADelayedSpawnWaitsForItsTimer) {
    Build();
    Frames(1);
    spawner->SpawnBoost(0.5f);
    EXPECT_TRUE(spawner->timerOn);
    spawner->CheckSpawnTimer();
    EXPECT_TRUE(spawner->timerOn) << "not yet";
    // 40 frames are about 0.67 s, past the delay of 0.5 s.
    Frames(40);
    spawner->CheckSpawnTimer();
    EXPECT_FALSE(spawner->timerOn);
    int out = 0;
    for (const auto& o : pooler->poolDictionary.at("boost"))
        out += o->activeSelf() ? 1 : 0;
    EXPECT_EQ(out, 3) << "the first, the delayed pair's first and the timer's";
}

}  // namespace
