/*
 * Checks the rows of cubes the shooter sends and how they get harder. Build loads a new scene with
 * a spawner whose radius decides its lanes, and SpawnRow then places as many cubes as the current
 * round asks for, plus one marker. The spawner does not raise the round itself: it just counts
 * rows, and CuberRamp reads that count and steps the round, the speed and the time limit. The
 * round is a static that a new spawner sets back to 0, so a test has to set it after Build.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/games/cube_shooter/cuber_ramp.h"
#include "game/games/cube_shooter/cuber_spawner.h"
#include "game/services/object_pooler.h"
#include "tests/game/core/game_fixture.h"

namespace {

class CuberSpawnerTest : public GameTest {
  protected:
    void Build(float radius) {
        LoadFirst("Rows", [&] {
            GameObject* cube = GameObject::CreateTemplate("Cube");
            cube->tag = "Cube";
            GameObject* marker = GameObject::CreateTemplate("Marker");
            marker->tag = "Marker";
            auto* pools = GameObject::Create("Pools")->AddComponent<ObjectPooler>();
            pools->allPools = {{"cube", cube, 8}, {"marker", marker, 2}};
            GameObject* o = GameObject::Create("Spawner");
            // The x of 0.5 falls between the whole-numbered lanes, which tells a position taken
            // from the spawner from one taken from a lane.
            o->transform()->localPosition = {0.5f, 1, 20};
            spawner = o->AddComponent<CuberSpawner>();
            // The lanes are read right after Build with no frame in between, so they have to be
            // worked out from this radius by the time loading ends.
            spawner->radius = radius;
            spawner->item = "cube";
            spawner->scorePillar = "marker";
            spawner->pooler = pools;
        });
    }
    /// Where the active objects of a tag are.
    static std::vector<Vector3> Active(const char* tag) {
        std::vector<Vector3> out;
        for (GameObject* o : GameObject::FindGameObjectsWithTag(tag))
            out.push_back(o->transform()->position());
        return out;
    }

    CuberSpawner* spawner = nullptr;
};

// Lanes lie one unit apart, ordered outwards from the middle, right before left. The outermost is
// the whole part of the radius less one: 4 and 4.9 both reach 3, 2.5 reaches 1, and 1 leaves the
// middle lane alone.
TEST_F(CuberSpawnerTest, LanesFollowTheRadius) {
    struct Case {
        float radius;
        std::vector<float> lanes;
    };
    const Case cases[] = {
        {4, {0, 1, -1, 2, -2, 3, -3}},
        {4.9f, {0, 1, -1, 2, -2, 3, -3}},
        {1, {0}},
        {2.5f, {0, 1, -1}},
    };
    for (const Case& c : cases) {
        // Set to something other than 0 so that the reset by the new spawner can be seen.
        CuberSpawner::currentRound = 5;
        Build(c.radius);
        EXPECT_EQ(spawner->spawnPoints, c.lanes) << c.radius;
        EXPECT_EQ(CuberSpawner::currentRound, 0) << "a new spawner resets the step";
    }
}

TEST_F(CuberSpawnerTest, RowsTakeDistinctLanesAndAMarkerAtTheSpawner) {
    struct Case {
        float radius;
        int round;
        int cubes;
    };
    // The number of cubes follows the round but is at least 1 and, at radius 4, stops at 4
    // although there are seven lanes. Radius 1 has a single lane, so round 6 still gives one cube.
    const Case cases[] = {{4, 0, 1}, {4, 1, 1}, {4, 2, 2}, {4, 3, 3}, {4, 9, 4}, {1, 6, 1}};
    for (const Case& c : cases) {
        Build(c.radius);
        CuberSpawner::currentRound = c.round;
        // Lanes are picked at random, so several rows are tried to catch a lane used twice.
        for (int row = 1; row <= 6; ++row) {
            // The row before is switched off first, or its cubes would be counted with the new
            // ones.
            for (const char* tag : {"Cube", "Marker"})
                for (GameObject* o : GameObject::FindGameObjectsWithTag(tag))
                    o->SetActive(false);
            spawner->SpawnRow();
            EXPECT_EQ(spawner->pillarsPerRow, c.cubes);
            EXPECT_EQ(spawner->rowCounter, row);
            std::vector<Vector3> cubes = Active("Cube");
            ASSERT_EQ(int(cubes.size()), c.cubes) << "round " << c.round;
            // A set keeps equal values once, so two cubes in one lane would make it smaller than
            // the row.
            std::set<float> lanes;
            for (Vector3 p : cubes) {
                lanes.insert(p.x);
                // The lane value is the cube's world x as it stands, without the spawner's 0.5
                // added. The marker below does sit at 0.5.
                EXPECT_NE(std::find(spawner->spawnPoints.begin(), spawner->spawnPoints.end(), p.x),
                          spawner->spawnPoints.end());
                EXPECT_FLOAT_EQ(p.y, 1);
                EXPECT_FLOAT_EQ(p.z, 20);
            }
            EXPECT_EQ(int(lanes.size()), c.cubes) << "one cube a lane";
            std::vector<Vector3> markers = Active("Marker");
            ASSERT_EQ(markers.size(), 1u);
            EXPECT_EQ(markers[0], Vector3(0.5f, 1, 20));
        }
    }
}

TEST_F(CuberSpawnerTest, NothingSpawnsOnItsOwnAndTheStepNeverRises) {
    Build(4);
    // Ten seconds of play without a call to SpawnRow.
    Frames(600);
    EXPECT_TRUE(Active("Cube").empty());
    for (int row = 0; row < 20; ++row)
        spawner->SpawnRow();
    Frames(2);
    EXPECT_EQ(CuberSpawner::currentRound, 0);
    // Without a ramp nothing sets the count back or raises the round, so it simply reaches the
    // number of calls.
    EXPECT_EQ(spawner->rowCounter, 20);
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1);
    EXPECT_EQ(spawner->pillarsPerRow, 1);
}

TEST_F(CuberSpawnerTest, SpawnPositionMovesOnlyXWithinTheRadius) {
    Build(4);
    // The x is random around the spawner's 0.5, so the draws must fall between -3.5 and 4.5.
    for (int i = 0; i < 200; ++i) {
        Vector3 p = spawner->GetSpawnPosition();
        EXPECT_GE(p.x, 0.5f - 4);
        EXPECT_LE(p.x, 0.5f + 4);
        EXPECT_FLOAT_EQ(p.y, 1);
        EXPECT_FLOAT_EQ(p.z, 20);
    }
}

// The scene's ramp steps the rows up every `threshold` rows, from the round a game starts at,
// speeds the game up and, where asked, cuts the limit, keeping what is left down to it.
TEST_F(CuberSpawnerTest, TheRampStepsEveryThresholdRows) {
    Build(4);
    auto* ramp = spawner->gameObject()->AddComponent<CuberRamp>();
    ramp->spawner = spawner;
    ramp->startRound = 1;
    ramp->limitCutPerStep = 2;
    spawner->threshold = 4;
    Frames(1);
    EXPECT_EQ(CuberSpawner::currentRound, 1) << "the start round";
    // The clock is set by hand and the start to one second earlier, so with a limit of 7.5 exactly
    // 6.5 s are left.
    Time::time = 1000;
    GameManager::timeLimit = 7.5f;
    GameManager::timeStart = Time::time - 1;  // 6.5 s left
    GameManager::speedFactor = 1;
    for (int row = 1; row <= 3; ++row)
        spawner->SpawnRow();
    // Called directly so that no time passes between the rows and the check.
    ramp->Update();
    EXPECT_EQ(CuberSpawner::currentRound, 1) << "three rows are not a step";
    spawner->SpawnRow();
    ramp->Update();
    EXPECT_EQ(CuberSpawner::currentRound, 2);
    EXPECT_EQ(spawner->rowCounter, 0);
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1.05f);
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 5.5f);
    // The limit drops by 2 to 5.5, below the 6.5 s that were left, so the start time has to move
    // for the remaining time to fit.
    EXPECT_NEAR(GameManager::GetTimeLeft(), 5.5f, 1e-3f) << "6.5 left, down to the new limit";
    GameManager::isPaused = true;
    // Four rows are a full threshold, so the pause alone is what holds the step back.
    for (int row = 1; row <= 4; ++row)
        spawner->SpawnRow();
    ramp->Update();
    EXPECT_EQ(CuberSpawner::currentRound, 2) << "no step while paused";
}

}  // namespace
