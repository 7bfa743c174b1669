/*
 * Checks the climbing game from both ends: the spawner that sends cubes and platforms up, and the
 * runner who meets them. MakeSpawner builds the spawner with its pools, and a test then runs a
 * frame so that its start code has run before fields are read or forced. RunnerTest adds a runner
 * and a GameManager on top, and hands contacts and trigger entries straight to the handlers. The
 * parts talk through static values such as GameManager::speedFactor, EnemyCubeSpawner::spawnLimit
 * and PlatformMove::isGoingUp, so the tests steer them by writing these and watch the outcome in
 * positions, counters and lives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/text_mesh.h"
#include "game/core/game_manager.h"
#include "game/games/climbing/dodge_score.h"
#include "game/games/climbing/enemy_cube.h"
#include "game/games/climbing/enemy_cube_spawner.h"
#include "game/games/climbing/jump_trigger.h"
#include "game/games/climbing/platform_move.h"
#include "game/games/climbing/player_controller.h"
#include "game/games/climbing/spawn_trigger.h"
#include "game/services/object_pooler.h"
#include "tests/game/core/game_fixture.h"

namespace {

/// The climbing game's class-wide values back at their defaults, and a spawner named
/// "@CUBE_SPAWNER" with pools of plain cubes and platforms.
class ClimbingTest : public GameTest {
  protected:
    ClimbingTest() {
        // These are statics and outlive a test, so without this reset a doubled limit or a sinking
        // platform would leak into the next one.
        EnemyCubeSpawner::spawnLimit = 8;
        EnemyCubeSpawner::baseSpawnLimit = 8;
        EnemyCubeSpawner::maxCube = 5;
        EnemyCube::currentSpeed = 6;
        PlatformMove::isGoingUp = true;
        engine.AddModule<PhysicsModule>();
    }

    // The pools are filled by Initiate before the spawner component exists, and the spawner's own
    // fields are set before a frame runs. The z passed in lets a test tell a position taken from
    // the spawner from a fixed one.
    EnemyCubeSpawner* MakeSpawner(float z = 0) {
        GameObject* cube = GameObject::CreateTemplate("Cube");
        cube->tag = "Enemy";
        cube->AddComponent<EnemyCube>();
        GameObject* platform = GameObject::CreateTemplate("Platform");
        platform->tag = "Platform";
        platform->AddComponent<PlatformMove>();
        GameObject* o = GameObject::Create("@CUBE_SPAWNER");
        o->transform()->SetPosition({0, 0, z});
        auto* pooler = o->AddComponent<ObjectPooler>();
        // Four cubes are fewer than the eight a default stretch sends, so the pool has to grow
        // while they are all in use.
        pooler->allPools = {{"cube", cube, 4}, {"platform", platform, 2}};
        pooler->Initiate();
        auto* spawner = o->AddComponent<EnemyCubeSpawner>();
        spawner->pooler = pooler;
        spawner->cubeTag = "cube";
        spawner->platformTag = "platform";
        spawner->loveWords = {"HUG"};
        return spawner;
    }

    // Inactive objects are not found by tag, so templates and cubes waiting in a pool do not
    // count.
    static int Active(const std::string& tag) {
        return static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size());
    }
};

// The batch is the rounded speed factor held between 1 and maxCube, which the fixture sets to 5.
// Ties go to the even number, so 1.5 and 2.5 both give 2 while 3.5 gives 4. The ends show the
// clamp: 0.4 would round to 0 but gives 1, and 1e9 gives 5.
TEST_F(ClimbingTest, BatchSizeFollowsTheSpeedFactorRoundedHalfToEven) {
    struct Case {
        float speed;
        int batch;
    } cases[] = {{1, 1},    {0.4f, 1}, {1.5f, 2}, {2.5f, 2},
                 {2.6f, 3}, {3.5f, 4}, {4.6f, 5}, {1e9f, 5}};
    EnemyCubeSpawner* spawner = MakeSpawner();
    Frames(1);
    for (const Case& c : cases) {
        // StartSpawnLoop leaves a running stretch alone, so the flag has to be cleared for the
        // next case to be worked out afresh.
        spawner->isSpawning = false;
        GameManager::speedFactor = c.speed;
        spawner->StartSpawnLoop();
        EXPECT_EQ(spawner->cubesPerSpawn, c.batch) << "speed factor " << c.speed;
    }
    // A running stretch keeps its start and batch size.
    const float start = spawner->currentSpawnStart;
    // A fresh stretch at factor 1 would take batches of 1. The frames move the clock on, so a
    // restart would also show as a later start time.
    GameManager::speedFactor = 1;
    Frames(3);
    spawner->StartSpawnLoop();
    EXPECT_EQ(spawner->cubesPerSpawn, 5);
    EXPECT_EQ(spawner->currentSpawnStart, start);
}

// The depth is -10 - 12 * (count / 2) in whole numbers: counts 0 and 1 give -10, 2 and 3 give -22,
// and 6 gives -46. The z is the spawner's own, here 4.
TEST_F(ClimbingTest, DepthGrowsEveryTwoPlatformsAndXStaysInTheBand) {
    EnemyCubeSpawner* spawner = MakeSpawner(4);
    Frames(1);
    const float depth[] = {-10, -10, -22, -22, -34, -34, -46};
    for (int count = 0; count < 7; ++count) {
        spawner->platSpawnedCount = count;
        // The x is drawn at random, so one draw would prove little about the band of 2.5 to either
        // side.
        for (int i = 0; i < 20; ++i) {
            const Vector3 p = spawner->GetRandomPosition();
            EXPECT_FLOAT_EQ(p.y, depth[count]);
            EXPECT_LE(std::fabs(p.x), 2.5f);
            EXPECT_FLOAT_EQ(p.z, 4);
        }
    }
}

// A new game's spawner starts the limit again from its base, whatever the last game left.
TEST_F(ClimbingTest, ASpawnersStartResetsTheSpawnLimitToItsBase) {
    struct Case {
        int base, left;
    } const cases[] = {{8, 64}, {4, 1 << 20}, {8, 0}};
    // The leftovers are a limit doubled three times, a very large one and zero. The second case
    // also changes the base to 4, so a reset to a fixed 8 would fail.
    for (const Case& c : cases) {
        EnemyCubeSpawner::baseSpawnLimit = c.base;
        EnemyCubeSpawner::spawnLimit = c.left;
        // A new spawner is needed for each case, since it is the start code, run by the frame
        // after loading, that resets the limit.
        LoadFirst("Spawner", [&] { MakeSpawner(); });
        Frames(1);
        EXPECT_EQ(EnemyCubeSpawner::spawnLimit, c.base) << c.left;
    }
}

// With batches of one and a limit of 8, a stretch is eight cubes and then a platform. The first
// batch waits 2 s and the later ones 4 / 6 s, so the eighth comes at about 2 + 7 * 4 / 6 = 6.67 s.
TEST_F(ClimbingTest, AStretchSendsItsBatchesThenOnePlatformThenRests) {
    EnemyCubeSpawner* spawner = MakeSpawner();
    Frames(1);
    ASSERT_TRUE(spawner->isSpawning);
    // Not yet at the due time: nothing.
    spawner->currentSpawnStart = Time::time;
    // Elapsed time and wait are now both zero, the one case that tells a strict comparison from
    // one that lets equality through.
    spawner->spawnTime = 0;
    spawner->Update();
    EXPECT_EQ(spawner->cubesSpawned, 0) << "a batch is due only strictly after its time";
    spawner->spawnTime = 2;
    // The two extra frames carry the elapsed time clearly past two seconds, since reaching it
    // exactly is not enough.
    Frames(60 * 2 + 2);
    EXPECT_EQ(spawner->cubesSpawned, 1) << "the first batch comes two seconds in";
    EXPECT_NEAR(spawner->spawnTime, 4.0f / 6, 1e-6f);
    // This brings the run to about 8 s, past the eighth cube and the platform that follows it.
    Frames(60 * 6);
    EXPECT_EQ(spawner->cubesSpawned, 8);
    EXPECT_EQ(spawner->platSpawnedCount, 1);
    EXPECT_FALSE(spawner->isSpawning) << "the stretch ends after its platform";
    GameObject* platform = GameObject::FindGameObjectsWithTag("Platform").at(0);
    EXPECT_FLOAT_EQ(platform->transform()->position().x, 0);
    EXPECT_EQ(platform->GetComponent<PlatformMove>()->displayText, "HUG");
    EXPECT_EQ(Active("Enemy"), 8) << "the pool grew while its cubes were in use";
    // Another second is longer than the 4 / 6 s between batches, so a stretch that had not stopped
    // would send a ninth cube here.
    Frames(60);
    EXPECT_EQ(spawner->cubesSpawned, 8);
}

// A frame rate other than 60 keeps the 60 Hz schedule of a stretch: the batches as far apart
// as at 60 frames a second, rather than up to a frame further each, so that the stretch and
// its platform do not fall behind. Where the first one starts may differ by a 60th or two.
TEST_F(ClimbingTest, AStretchKeepsItsScheduleAtAnyFrameRate) {
    // Plays a fresh scene for 5.9 s at the given rate and returns the heights of its cubes. Cubes
    // rise at a steady speed, so the gaps in height measure the gaps in time between their
    // batches.
    auto heights = [&](double fps) {
        LoadFirst("Spawner", [&] { MakeSpawner(); });
        for (int i = 0; i < int(fps * 5.9); ++i)
            engine.RunFrame(1 / fps);
        std::vector<float> ys;
        for (GameObject* o : GameObject::FindGameObjectsWithTag("Enemy"))
            ys.push_back(o->transform()->position().y);
        // Ascending order puts the newest cube first and the one from the first batch, which has
        // risen longest, last.
        std::sort(ys.begin(), ys.end());
        return ys;
    };
    const std::vector<float> at60 = heights(60);
    // Batches are due at about 2, 2.67, 3.33, 4, 4.67 and 5.33 s. A seventh would come at 6 s,
    // which is why the run stops at 5.9.
    ASSERT_EQ(at60.size(), 6u) << "the first batch at two seconds, then one every 4 / 6";
    for (double fps : {30.0, 144.0}) {
        const std::vector<float> ys = heights(fps);
        ASSERT_EQ(ys.size(), at60.size()) << fps;
        // The last five came as far apart as at 60; the first no more than 2 60ths apart.
        for (size_t i = 1; i + 1 < ys.size(); ++i)
            EXPECT_NEAR(ys[i] - ys[i - 1], at60[i] - at60[i - 1], 0.005f) << fps << ", " << i;
        // A cube rises 6 units a second, so starting two 60ths of a second apart makes 6 * 2 / 60
        // = 0.2 units of difference.
        EXPECT_NEAR(ys.back(), at60.back(), 6 * 2.0f / 60 + 0.005f) << fps;
    }
}

// Lands sixty times, far more than doubling an int from 8 could stand, and checks that the limit
// climbs to its cap and stays there. The same landings raise the lives and the speed.
TEST_F(ClimbingTest, ALongRunOfLandingsKeepsTheSpawnLimitBounded) {
    EnemyCubeSpawner* spawner = MakeSpawner();
    GameObject* rules = GameObject::Create("Game");
    auto* gm = rules->AddComponent<GameManager>();
    Frames(1);
    // The doubling reaches the limit through this hook, so if it were not set the landings below
    // would not touch the limit.
    ASSERT_EQ(GameManager::onPlatformReached, &EnemyCubeSpawner::DoubleSpawnLimit);
    spawner->cubesPerSpawn = 5;
    int last = EnemyCubeSpawner::spawnLimit;
    for (int landing = 1; landing <= 60; ++landing) {
        gm->PlatformReached();
        const int limit = EnemyCubeSpawner::spawnLimit;
        EXPECT_GE(limit, last) << "landing " << landing;
        EXPECT_LE(limit, EnemyCubeSpawner::kSpawnLimitCap);
        if (landing <= 20) {
            // Doubling from 8 gives 16 after one landing and 8,388,608 after twenty. Beyond that
            // the cap may hold it, so the later landings are checked just for not falling and not
            // passing the cap.
            EXPECT_EQ(limit, 8 << landing);
        }
        last = limit;
        // A count this near the top of an int tests the comparison with batch size times limit.
        // The expected side is worked out in 64 bits, because five times a limit above 429,496,729
        // no longer fits an int.
        spawner->cubesSpawned = 2'000'000'000;
        EXPECT_EQ(spawner->CanSpawn(), int64_t{5} * limit > 2'000'000'000);
    }
    EXPECT_EQ(EnemyCubeSpawner::spawnLimit, EnemyCubeSpawner::kSpawnLimitCap);
    // Every second landing adds a life: 1 + 60 / 2 = 31.
    EXPECT_EQ(GameManager::maxLives, 31);
    EXPECT_EQ(GameManager::currentLives, 31);
    // The speed grows by 5 percent a landing, to about 18.7, and repeated float products drift,
    // hence the wide tolerance.
    EXPECT_NEAR(GameManager::speedFactor, std::pow(1.05f, 60), 0.1f);
    // A cut larger than the limit stops at 0 and does not go negative. The reset that follows
    // brings back the base of 8.
    EnemyCubeSpawner::IncreaseSpawnLimit(-2'000'000'000);
    EXPECT_EQ(EnemyCubeSpawner::spawnLimit, 0);
    EnemyCubeSpawner::ResetSpawnLimit();
    EXPECT_EQ(EnemyCubeSpawner::spawnLimit, 8);
}

TEST_F(ClimbingTest, CubesRiseAndPlatformsRiseOrSlideBackUnlessPaused) {
    GameObject* cube = GameObject::Create("Cube");
    cube->AddComponent<EnemyCube>();
    GameObject* platform = GameObject::Create("Platform");
    auto* move = platform->AddComponent<PlatformMove>();
    // The base speed of 6 times this factor gives the 12 units a second expected below.
    GameManager::speedFactor = 2;
    Frames(1);
    const float dt = Time::deltaTime;
    EXPECT_NEAR(cube->transform()->position().y, 12 * dt, 1e-5f);
    EXPECT_NEAR(platform->transform()->position().y, 12 * dt, 1e-5f);
    // The flag is shared by the platforms. Once it is down they slide towards negative z at the
    // same speed and keep the height they had, so y still shows one frame's rise.
    PlatformMove::isGoingUp = false;
    Frames(1);
    EXPECT_NEAR(platform->transform()->position().z, -12 * dt, 1e-5f);
    EXPECT_NEAR(platform->transform()->position().y, 12 * dt, 1e-5f);
    GameManager::isPaused = true;
    // The position is taken after the pause begins, so a single further step would show.
    const Vector3 held = cube->transform()->position();
    Frames(2);
    EXPECT_EQ(cube->transform()->position(), held);
    GameManager::isPaused = false;
    // A platform taken out again makes every platform rise.
    platform->SetActive(false);
    platform->SetActive(true);
    EXPECT_TRUE(PlatformMove::isGoingUp);
    // The word is set while there is no mesh to show it, so it has to be kept until
    // ApplyTextToMesh copies it over.
    move->ChangeText("KIND");
    GameObject* sign = GameObject::Create("Word");
    move->tmp = sign->AddComponent<TextMesh>();
    move->ApplyTextToMesh();
    EXPECT_EQ(move->tmp->text, "KIND");
}

/// A runner with a controller and animator, and the rules component.
class RunnerTest : public ClimbingTest {
  protected:
    // The base constructor has put the statics back before this runs. Gravity is off so that the
    // runner stays at the origin, which the dodge test relies on when it sends a cube past.
    RunnerTest() {
        GameObject* rules = GameObject::Create("Game");
        gm = rules->AddComponent<GameManager>();
        runner = GameObject::Create("Runner");
        runner->tag = "Player";
        runner->AddComponent<Rigidbody>()->useGravity = false;
        runner->AddComponent<CapsuleCollider>();
        anim = runner->AddComponent<Animator>();
        player = runner->AddComponent<PlayerController>();
        player->gm = gm;
        player->anim = anim;
        player->landed.AddListener([this] { ++landed; });
    }

    /// A contact from an object of that tag, as the physics delivers it.
    void Touch(const std::string& tag, GameObject** made = nullptr) {
        // Each contact comes from a new object, so one switched off by an earlier contact cannot
        // affect the next. The handler is called directly and no physics step is involved.
        GameObject* other = GameObject::Create(tag);
        other->tag = tag;
        Collision c;
        c.collider = other->AddComponent<BoxCollider>();
        c.gameObject = other;
        c.transform = other->transform();
        player->OnCollisionEnter(c);
        if (made) *made = other;
    }

    GameManager* gm = nullptr;
    GameObject* runner = nullptr;
    Animator* anim = nullptr;
    PlayerController* player = nullptr;
    int landed = 0;
};

// A cube costs a life and is switched off, and a platform landing puts the runner in the running
// pose and reports to the GameManager. Before the first contact the runner is in the jumping pose.
TEST_F(RunnerTest, ContactsWithCubesAndPlatformsTellTheRules) {
    Frames(1);
    EXPECT_FALSE(player->isRunning);
    EXPECT_TRUE(anim->GetBool("Jump"));
    EXPECT_FALSE(anim->GetBool("Grounded"));
    // The fixture does not set this field, so the controller must have found the body on its own
    // object.
    EXPECT_EQ(player->rb.get(), runner->GetComponent<Rigidbody>());

    GameObject* cube = nullptr;
    Touch("Enemy", &cube);
    EXPECT_FALSE(cube->activeSelf());
    EXPECT_EQ(GameManager::currentLives, 0);
    EXPECT_FALSE(player->isRunning) << "a cube does not change the pose";

    // Each row is the state after one more landing. The second landing raises the most lives from
    // 1 to 2 and sets the count back to 0, and the fourth does the same from 2 to 3.
    struct Landing {
        int maxLives;
        int reached;
    } landings[] = {{1, 1}, {2, 0}, {2, 1}, {3, 0}};
    for (const Landing& l : landings) {
        // Raised again before each landing, so that the check below proves this landing lowered it
        // and not an earlier one.
        PlatformMove::isGoingUp = true;
        Touch("Platform");
        EXPECT_TRUE(player->isRunning);
        EXPECT_FALSE(anim->GetBool("Jump"));
        EXPECT_TRUE(anim->GetBool("Grounded"));
        EXPECT_FALSE(PlatformMove::isGoingUp);
        EXPECT_EQ(GameManager::maxLives, l.maxLives);
        EXPECT_EQ(GameManager::currentLives, l.maxLives) << "a landing refills the lives";
        EXPECT_EQ(GameManager::platformsReached, l.reached);
    }
    EXPECT_EQ(landed, 4);
    // Four landings at 5 percent each give about 1.2155.
    EXPECT_NEAR(GameManager::speedFactor, std::pow(1.05f, 4), 1e-4f);
    Touch("Untagged");
    EXPECT_EQ(landed, 4);
}

TEST_F(RunnerTest, SpeedFollowsOnlyWhileRunningAndPauseFreezesTheBody) {
    Frames(1);
    GameManager::speedFactor = 3;
    Frames(2);
    EXPECT_EQ(anim->GetFloat("Speed"), 0) << "not while jumping";
    player->Run();
    Frames(2);
    // The animator gets half the speed factor, 3 / 2 = 1.5.
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.5f);
    // At factor 1 a running update would write 0.5, so a value still at 1.5 shows that jumping
    // stops the updates.
    player->Jump();
    GameManager::speedFactor = 1;
    Frames(2);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 1.5f) << "keeps its last running value";
    GameManager::isPaused = true;
    Frames(2);
    EXPECT_TRUE(player->rb->isKinematic);
    GameManager::isPaused = false;
    Frames(2);
    EXPECT_FALSE(player->rb->isKinematic);
}

// Entries are handed to the triggers directly, first from a stranger and then from the runner, so
// a trigger that ignored who entered would fail on the first.
TEST_F(RunnerTest, TriggersAnswerOnlyThePlayer) {
    GameObject* stranger = GameObject::Create("Stranger");
    auto* strangerCollider = stranger->AddComponent<BoxCollider>();
    auto* runnerCollider = runner->GetComponent<Collider>();
    // The three depths fit 16 / (3 + speed): 16 / 4 = 4, 16 / 5 = 3.2 and 16 / 6 = 2.6667.
    struct Depth {
        float speed;
        float z;
    } depths[] = {{1, 4}, {2, 3.2f}, {3, 2.6667f}};
    for (const Depth& d : depths) {
        GameManager::speedFactor = d.speed;
        GameObject* gate = GameObject::Create("Gate");
        auto* jump = gate->AddComponent<JumpTrigger>();
        // No frame has run since the component was added, so the depth must already be set at that
        // point, from the factor in force then.
        EXPECT_NEAR(gate->transform()->localScale.z, d.z, 1e-3f);
        GameManager::speedFactor = 1;
        EXPECT_NEAR(gate->transform()->localScale.z, d.z, 1e-3f) << "keeps its depth";
        player->Run();
        jump->OnTriggerEnter(strangerCollider);
        EXPECT_TRUE(player->isRunning);
        jump->OnTriggerEnter(runnerCollider);
        EXPECT_FALSE(player->isRunning);
    }

    GameObject* volume = GameObject::Create("Spawn Volume");
    auto* spawn = volume->AddComponent<SpawnTrigger>();
    spawn->OnTriggerEnter(runnerCollider);  // no spawner in the scene: nothing happens
    EnemyCubeSpawner* spawner = MakeSpawner();
    Frames(1);
    // The frame above has let the spawner begin a stretch by itself, which would hide whether the
    // trigger starts one.
    spawner->isSpawning = false;
    spawn->OnTriggerEnter(strangerCollider);
    EXPECT_FALSE(spawner->isSpawning);
    spawn->OnTriggerEnter(runnerCollider);
    EXPECT_TRUE(spawner->isSpawning);
}

// The score counts a cube that rises from below the runner to above it, once per time it is
// switched on. The reward event depends on a life being left, but the score does not.
TEST_F(RunnerTest, ACubePastTheRunnerScoresOnceAndRewardsWhileALifeIsLeft) {
    GameObject* cube = GameObject::Create("Cube");
    cube->transform()->SetPosition({0, -3, 0});
    cube->AddComponent<EnemyCube>();
    auto* dodge = cube->AddComponent<DodgeScore>();
    dodge->runner = runner->transform();
    int dodged = 0;
    dodge->dodged.AddListener([&] { ++dodged; });
    // At 6 units a second the cube goes from -3 to about 3, past the runner at 0.
    Frames(60);
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_EQ(dodged, 1);
    Frames(60 * 5);
    EXPECT_FALSE(cube->activeSelf()) << "back to the pool far above";
    EXPECT_EQ(GameManager::currentScore, 1);

    GameManager::currentLives = 0;
    // The cube is placed while it is off and then switched on, as a pool would reuse it, so that
    // it can score again from below.
    cube->transform()->SetPosition({0, -3, 0});
    cube->SetActive(true);
    Frames(60);
    EXPECT_EQ(GameManager::currentScore, 2);
    EXPECT_EQ(dodged, 1) << "no reward without a life";

    cube->SetActive(false);
    // Starting at 2, the cube is already past the runner when it is switched on, so there is no
    // crossing to count.
    cube->transform()->SetPosition({0, 2, 0});
    cube->SetActive(true);
    Frames(30);
    EXPECT_EQ(GameManager::currentScore, 2) << "a cube that starts above was never dodged";
}

}  // namespace
