#include <gtest/gtest.h>

#include <bit>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "game/core/game_manager.h"
#include "game/games/shared/soul_controller.h"
#include "game/games/soul_flight/soul_drift.h"
#include "game/games/soul_flight/soul_lives.h"
#include "game/games/soul_flight/soul_spawner.h"
#include "game/music/music_timing.h"
#include "game/services/object_pooler.h"
#include "tests/game/games/shared/drag_fixture.h"

TEST(SoulRowsTest, EveryRowLeavesALaneBothFiguresCanUse) {
    Random::InitState(3);
    struct Case {
        int blocks, openLane, expectBlocked;
    };
    // The open lane and its mirror stay clear: three lanes are left for blocks when the open
    // lane is off the middle, four when it is the middle.
    for (Case c : {Case{0, 0, 0},
                   {1, 1, 1},
                   {2, 2, 2},
                   {3, 0, 3},
                   {4, 2, 4},
                   {5, 4, 3},
                   {5, 2, 4},
                   {3, -1, 3},
                   {3, 9, 3}}) {
        for (int draw = 0; draw < 50; ++draw) {
            const uint8_t blocked = SoulSpawner::PickBlocked(c.blocks, c.openLane);
            const int open = std::clamp(c.openLane, 0, SoulSpawner::kLanes - 1);
            EXPECT_EQ(std::popcount(unsigned(blocked)), c.expectBlocked) << c.blocks;
            EXPECT_TRUE(SoulSpawner::LaneClear(blocked, open)) << c.blocks << " " << c.openLane;
            EXPECT_LT(blocked, 1u << SoulSpawner::kLanes);
        }
    }
}

TEST(SoulRowsTest, LanesAndTheirMirrors) {
    struct Case {
        float x;
        int lane;
    };
    for (Case c :
         {Case{0, 2}, {0.79f, 3}, {-0.39f, 2}, {-0.41f, 1}, {-0.5f, 1}, {1.6f, 4}, {2, 4}, {-9, 0}})
        EXPECT_EQ(SoulSpawner::NearestLane(c.x), c.lane) << c.x;
    EXPECT_FLOAT_EQ(SoulSpawner::LaneX(0), -1.6f);
    EXPECT_FLOAT_EQ(SoulSpawner::LaneX(4), 1.6f);
    // A block in lane 1 closes lane 1 for the soul and lane 3 for the mate.
    const uint8_t lane1 = 1u << 1;
    EXPECT_FALSE(SoulSpawner::LaneClear(lane1, 1));
    EXPECT_FALSE(SoulSpawner::LaneClear(lane1, 3));
    EXPECT_TRUE(SoulSpawner::LaneClear(lane1, 2));
    EXPECT_TRUE(SoulSpawner::LaneClear(lane1, 0));
}

/// A flight with pools of blocks and stars, its spawner and lives, and a soul that drifting
/// pieces can meet.
class FlightTest : public DragTest {
  protected:
    FlightTest() {
        // A countdown long enough that only the lives can end these games.
        GameManager::baseTimeLimit = 1000;
        LoadFirst("Flight", [this] {
            MakeCamera({0, 8, -9});
            rules = At("Game", {})->AddComponent<GameManager>();
            GameObject* block = GameObject::CreateTemplate("Block");
            block->tag = "Obstacle";
            block->transform()->localScale = {0.5f, 0.9f, 0.6f};
            block->AddComponent<BoxCollider>();
            auto* body = block->AddComponent<Rigidbody>();
            body->useGravity = false;
            body->lockPosition = {true, true, true};
            body->freezeRotation = true;
            block->AddComponent<SoulDrift>();
            GameObject* star = GameObject::CreateTemplate("Star");
            star->tag = "ScoreItem";
            auto* starCollider = star->AddComponent<SphereCollider>();
            starCollider->radius = 0.3f;
            starCollider->isTrigger = true;
            star->AddComponent<SoulDrift>()->onTouch.AddListener([this] { ++starsTaken; });
            GameObject* flight = At("Flight", {});
            auto* pooler = flight->AddComponent<ObjectPooler>();
            pooler->allPools = {{"Obstacle", block, 4}, {"ScoreItem", star, 2}};
            spawner = flight->AddComponent<SoulSpawner>();
            spawner->pooler = pooler;
            spawner->introBars = 0;
            lives = flight->AddComponent<SoulLives>();
            lives->gm = rules;
            GameObject* soulObject = At("Soul", {0, SoulController::kHeight, 0});
            soulObject->tag = "Player";
            soulObject->AddComponent<SphereCollider>()->radius = 0.25f;
            soulObject->AddComponent<Rigidbody>()->isKinematic = true;
            soul = soulObject->AddComponent<SoulController>();
            soul->gm = rules;
        });
        Frames(1);
    }

    GameManager* rules = nullptr;
    SoulSpawner* spawner = nullptr;
    SoulLives* lives = nullptr;
    SoulController* soul = nullptr;
    int starsTaken = 0;
};

// The first four bars bring stars only; the fifth brings the first row of blocks.
TEST_F(FlightTest, BlocksComeFromTheFifthBar) {
    spawner->introBars = 4;
    auto blocks = [] { return GameObject::FindGameObjectsWithTag("Obstacle").size(); };
    for (int bar = 1; bar <= 4; ++bar) {
        spawner->OnBar();
        EXPECT_EQ(blocks(), 0u) << "bar " << bar;
    }
    EXPECT_GE(GameObject::FindGameObjectsWithTag("ScoreItem").size(), 1u) << "stars meanwhile";
    spawner->OnBar();
    EXPECT_GE(blocks(), 1u) << "bar 5";
}

TEST_F(FlightTest, ABarSendsRowsThatArriveOnTheClocksLines) {
    EXPECT_EQ(GameManager::maxLives, 3);
    EXPECT_EQ(GameManager::currentLives, 3);
    spawner->OnBar();
    ASSERT_EQ(spawner->rows().size(), 2u) << "an obstacle row, then a star row";
    const float bar = MusicTiming::SecPerBar();
    const SoulSpawner::Row& blocks = spawner->rows()[0];
    const SoulSpawner::Row& stars = spawner->rows()[1];
    ASSERT_FALSE(blocks.pieces.empty());
    EXPECT_NEAR(blocks.pieces[0]->transform()->position().z, 6 * 2 * bar, 1e-3f);
    EXPECT_NEAR(stars.pieces[0]->transform()->position().z, 6 * 2.5f * bar, 1e-3f);
    EXPECT_FLOAT_EQ(blocks.pieces[0]->transform()->position().y, 3.5f);
    EXPECT_EQ(stars.blocked, 0);
    bool someClear = false;
    for (int lane = 0; lane < SoulSpawner::kLanes; ++lane)
        someClear |= SoulSpawner::LaneClear(blocks.blocked, lane);
    EXPECT_TRUE(someClear) << "never a full wall";

    // They drift at the spawner's speed times the speed factor.
    const float z0 = blocks.pieces[0]->transform()->position().z;
    GameManager::speedFactor = 2;
    Frames(30);
    EXPECT_NEAR(blocks.pieces[0]->transform()->position().z, z0 - 6 * 2 * 0.5f, 0.02f);

    // Nothing while the game is paused; every eighth bar speeds the game up.
    GameManager::isPaused = true;
    spawner->OnBar();
    EXPECT_EQ(spawner->bars(), 1);
    GameManager::isPaused = false;
    GameManager::speedFactor = 1;
    for (int i = 0; i < 7; ++i)
        spawner->OnBar();
    EXPECT_EQ(spawner->bars(), 8);
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1.05f);
}

TEST_F(FlightTest, ABlockCostsOneLifeAStarScoresAndTheLastLifeEndsTheGame) {
    spawner->OnBar();
    const SoulSpawner::Row blocks = spawner->rows()[0];
    const SoulSpawner::Row stars = spawner->rows()[1];
    // The soul waits in a blocked lane for the blocks, then in the star's lane.
    int blockedLane = 0;
    while (!(blocks.blocked >> blockedLane & 1u))
        ++blockedLane;
    soul->transform()->SetPosition({SoulSpawner::LaneX(blockedLane), 3.5f, 0});
    const float bar = MusicTiming::SecPerBar();
    Frames(int(2 * bar * 60) + 20);
    EXPECT_EQ(GameManager::currentLives, 2) << "one block, one life";
    EXPECT_FALSE(blocks.pieces[0]->activeSelf()) << "the block that hit is spent";
    soul->transform()->SetPosition({SoulSpawner::LaneX(stars.itemLane), 3.5f, 0});
    Frames(int(0.5f * bar * 60) + 20);
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_EQ(starsTaken, 1);
    EXPECT_FALSE(stars.pieces[0]->activeSelf());

    // Past the figures the pieces go back to their pools.
    spawner->OnBar();
    soul->transform()->SetPosition({0, 3.5f, 0});
    const SoulSpawner::Row later = spawner->rows().back();
    int openLane = 0;
    while (!SoulSpawner::LaneClear(spawner->rows()[spawner->rows().size() - 2].blocked, openLane))
        ++openLane;
    soul->transform()->SetPosition({SoulSpawner::LaneX(openLane), 3.5f, 0});
    Frames(int(3 * bar * 60) + 120);
    EXPECT_FALSE(later.pieces[0]->activeSelf());
    EXPECT_EQ(GameManager::currentLives, 2) << "the open lane let it through";

    GameManager::isPaused = true;
    GameManager::currentLives = 0;
    Frames(1);
    EXPECT_EQ(GameManager::gamesOver, 0) << "no ending while paused";
    GameManager::isPaused = false;
    Frames(1);
    EXPECT_EQ(GameManager::gamesOver, 1);
    EXPECT_TRUE(GameManager::isPaused);
    Frames(1);
    EXPECT_EQ(GameManager::gamesOver, 1) << "once";
}

// Below 50 frames a second a frame holds two steps: a piece spent in one is gone before the
// next, so that the mate cannot take a star (or a block a life) the soul already has.
TEST_F(FlightTest, ASpentPieceIsGoneBeforeTheNextStep) {
    spawner->OnBar();
    GameObject* star = spawner->rows()[1].pieces[0];
    star->GetComponent<SoulDrift>()->Spend();
    star->transform()->SetPosition(soul->transform()->position());
    engine.RunFrame(1.0 / 30);
    EXPECT_FALSE(star->activeSelf());
    EXPECT_EQ(GameManager::currentScore, 0);
    EXPECT_EQ(starsTaken, 0);
}

TEST_F(FlightTest, SteeringKeepsClearOfTheRowPassingAndGoesForTheStar) {
    spawner->OnBar();
    const SoulSpawner::Row& blocks = spawner->rows()[0];
    const SoulSpawner::Row& stars = spawner->rows()[1];
    // Far away: the next row is the blocks, so a clear lane nearest the soul.
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        const float steer = spawner->SteerX(x);
        EXPECT_TRUE(SoulSpawner::LaneClear(blocks.blocked, SoulSpawner::NearestLane(steer)));
    }
    // With the blocks passing, the star's lane (or its mirror) only when it is clear.
    for (const Ref<GameObject>& piece : blocks.pieces)
        piece->transform()->SetPosition({piece->transform()->position().x, 3.5f, 0.2f});
    stars.pieces[0]->transform()->SetPosition({SoulSpawner::LaneX(stars.itemLane), 3.5f, 3});
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        const int lane = SoulSpawner::NearestLane(spawner->SteerX(x));
        EXPECT_TRUE(SoulSpawner::LaneClear(blocks.blocked, lane)) << x;
    }
    // Once the blocks have passed, the star.
    for (const Ref<GameObject>& piece : blocks.pieces)
        piece->transform()->SetPosition({piece->transform()->position().x, 3.5f, -2});
    const int lane = SoulSpawner::NearestLane(spawner->SteerX(0));
    EXPECT_TRUE(lane == stars.itemLane || lane == SoulSpawner::kLanes - 1 - stars.itemLane);
}
