/*
 * Follows a bullet from the drag that fires it to the far limit that removes it. The tests write
 * CenterDrag's two static vectors in place of a real drag, ask the spawner for a bullet, and then
 * read the pooled object it switched on. Direction and firing point are taken at the request, and
 * after that BulletMove carries the bullet, spins it and takes a point when it gets away. Score
 * and pause are GameManager statics.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/games/cube_shooter/bullet_move.h"
#include "game/games/cube_shooter/bullet_spawner.h"
#include "game/games/shared/center_drag.h"
#include "game/services/object_pooler.h"
#include "tests/game/core/game_fixture.h"

namespace {

class BulletTest : public GameTest {
  protected:
    BulletTest() {
        // Both vectors are statics, so a drag left by an earlier test would otherwise decide
        // whether and where the next one fires.
        CenterDrag::moveVector = Vector3::zero();
        CenterDrag::startInput = Vector3::zero();
        LoadFirst("Bullets", [&] {
            GameObject* bullet = GameObject::CreateTemplate("Bullet");
            bullet->tag = "Bullet";
            bullet->AddComponent<BulletMove>();
            auto* pools = GameObject::Create("Pools")->AddComponent<ObjectPooler>();
            pools->allPools = {{"bullet", bullet, 2}};
            GameObject* o = GameObject::Create("Spawner");
            // The x and z lie well outside the firing box, so a bullet that took them from the
            // spawner would be noticed. The height of 0.6 is the one part a shot does take from
            // here.
            o->transform()->localPosition = {9, 0.6f, 9};
            spawner = o->AddComponent<BulletSpawner>();
            spawner->item = "bullet";
            spawner->pooler = pools;
        });
    }
    // Returns an active bullet, or null when none is flying. Tests that fire repeatedly switch the
    // earlier bullet off first, so the result is the new one.
    static GameObject* Flying() {
        auto all = GameObject::FindGameObjectsWithTag("Bullet");
        return all.empty() ? nullptr : all.back();
    }

    BulletSpawner* spawner = nullptr;
};

// A shot needs a forward part above 0.5: exactly 0.5 does not fire and 0.6 does. Sideways length
// does not help, and a backward drag fires nothing.
TEST_F(BulletTest, OnlyAForwardDragFires) {
    struct Case {
        Vector3 drag;
        bool fires;
    };
    const Case cases[] = {
        {{0.3f, 0, 0.5f}, false}, {{0.3f, 0, 0.6f}, true}, {{5, 0, 0}, false},
        {{0, 0, -3}, false},      {{-2, 7, 3}, true},
    };
    for (const Case& c : cases) {
        // A bullet left from the case before would look like a shot in a case that must not fire.
        for (GameObject* o : GameObject::FindGameObjectsWithTag("Bullet"))
            o->SetActive(false);
        CenterDrag::moveVector = c.drag;
        spawner->RequestBullet();
        GameObject* bullet = Flying();
        ASSERT_EQ(bullet != nullptr, c.fires) << c.drag.x << " " << c.drag.z;
        if (bullet) {
            // The height of the drag is dropped, so {-2, 7, 3} flies along {-2, 0, 3}.
            EXPECT_EQ(bullet->GetComponent<BulletMove>()->direction,
                      Vector3(c.drag.x, 0, c.drag.z));
        }
    }
}

// The start of the drag is clamped to x from -4 to 4 and z from -6 to -1.75, and its height is
// replaced by the spawner's 0.6. So {7, 0, 3} becomes {4, 0.6, -1.75}, while {1, 0, -2} keeps its
// x and z.
TEST_F(BulletTest, FiresFromTheDragStartHeldInTheFiringBox) {
    struct Case {
        Vector3 start, from;
    };
    const Case cases[] = {
        {{7, 0, 3}, {4, 0.6f, -1.75f}},
        {{-2, 0, -9}, {-2, 0.6f, -6}},
        {{-4.5f, 3, -3}, {-4, 0.6f, -3}},
        {{1, 0, -2}, {1, 0.6f, -2}},
    };
    for (const Case& c : cases) {
        CenterDrag::startInput = c.start;
        EXPECT_EQ(spawner->GetSpawnPosition(), c.from);
    }
    // The first case again, now through a real request, to show that the bullet is placed where
    // GetSpawnPosition says.
    CenterDrag::startInput = {7, 0, 3};
    CenterDrag::moveVector = {0, 0, 2};
    spawner->RequestBullet();
    ASSERT_TRUE(Flying());
    EXPECT_EQ(Flying()->transform()->position(), Vector3(4, 0.6f, -1.75f));
}

TEST_F(BulletTest, FliesAlongTheDragAndSpins) {
    CenterDrag::startInput = {0, 0, -4};
    CenterDrag::moveVector = {0.3f, 0, 0.6f};
    spawner->RequestBullet();
    GameObject* bullet = Flying();
    ASSERT_TRUE(bullet);
    const Vector3 from = bullet->transform()->position();
    Frames(60);
    const Vector3 moved = bullet->transform()->position() - from;
    // The drag is about 0.67 long, yet the bullet covers 10 units in a second, so its length sets
    // the direction and not the speed.
    const Vector3 heading = Vector3(0.3f, 0, 0.6f).normalized();
    EXPECT_NEAR(moved.magnitude(), 10, 0.05f) << "10 units a second";
    EXPECT_NEAR(moved.x / moved.magnitude(), heading.x, 1e-3f);
    EXPECT_NEAR(moved.z / moved.magnitude(), heading.z, 1e-3f);
    EXPECT_FLOAT_EQ(moved.y, 0);
    EXPECT_NE(bullet->transform()->rotation(), Quaternion::identity());

    auto* move = bullet->GetComponent<BulletMove>();
    // The setter drops the height as well, so a bullet cannot be sent off its plane.
    move->SetMoveDirection({1, 5, 2});
    EXPECT_EQ(move->MoveDirection(), Vector3(1, 0, 2));
}

TEST_F(BulletTest, PassingTheFarLimitCostsAPointDownToZero) {
    for (int score : {5, 0}) {
        GameManager::currentScore = score;
        CenterDrag::startInput = {0, 0, -2};
        CenterDrag::moveVector = {0, 0, 1};
        spawner->RequestBullet();
        GameObject* bullet = Flying();
        ASSERT_TRUE(bullet);
        // One frame at 10 units a second adds about 0.167, taking the bullet from 44.9 to 45.07,
        // just past the limit at 45.
        bullet->transform()->SetPosition({0, 0.6f, 44.9f});
        Frames(1);
        EXPECT_FALSE(bullet->activeSelf());
        // A score of 5 falls to 4, and a score of 0 stays there.
        EXPECT_EQ(GameManager::currentScore, std::max(0, score - 1));
    }
}

// The far limit counts as passed from exactly its depth on.
TEST_F(BulletTest, ABulletExactlyAtTheFarLimitIsRemoved) {
    struct Case {
        float z;
        bool removed;
    } const cases[] = {{45, true}, {44.99f, false}, {46, true}};
    for (const Case& c : cases) {
        GameManager::currentScore = 3;
        CenterDrag::startInput = {0, 0, -2};
        CenterDrag::moveVector = {0, 0, 1};
        spawner->RequestBullet();
        GameObject* bullet = Flying();
        ASSERT_TRUE(bullet);
        // Without a direction it stays where it is put.
        bullet->GetComponent<BulletMove>()->direction = Vector3::zero();
        bullet->transform()->SetPosition({0, 0.6f, c.z});
        // One frame is enough for the limit to be checked, even though the bullet does not move in
        // it.
        Frames(1);
        EXPECT_EQ(!bullet->activeSelf(), c.removed) << c.z;
        EXPECT_EQ(GameManager::currentScore, c.removed ? 2 : 3) << c.z;
        // The bullet at 44.99 is still flying, and Flying could return it in the next case in
        // place of the new one.
        bullet->SetActive(false);
    }
}

// It spins by its direction times its speed times four, in degrees a second: straight ahead at
// 10 units a second, 40 degrees a second about its forward axis.
TEST_F(BulletTest, SpinsFourDegreesAUnitOfTravel) {
    CenterDrag::startInput = {0, 0, -4};
    CenterDrag::moveVector = {0, 0, 1};
    spawner->RequestBullet();
    GameObject* bullet = Flying();
    ASSERT_TRUE(bullet);
    Frames(30);
    const Vector3 turned = bullet->transform()->localEulerAngles();
    // Ten units a second times four is 40 degrees a second, so 30 frames turn it by 20.
    EXPECT_NEAR(turned.z, 20, 0.05f) << "half a second";
    EXPECT_NEAR(turned.x, 0, 0.01f);
    EXPECT_NEAR(turned.y, 0, 0.01f);
}

TEST_F(BulletTest, HangsWhileThePauseLastsAndWithoutADirection) {
    CenterDrag::startInput = {0, 0, -2};
    CenterDrag::moveVector = {0, 0, 1};
    spawner->RequestBullet();
    GameObject* bullet = Flying();
    ASSERT_TRUE(bullet);
    GameManager::isPaused = true;
    const Vector3 at = bullet->transform()->position();
    Frames(30);
    EXPECT_EQ(bullet->transform()->position(), at);
    GameManager::isPaused = false;
    // A zero vector has no heading to normalize, so the bullet has to stay exactly where the pause
    // left it.
    bullet->GetComponent<BulletMove>()->direction = Vector3::zero();
    Frames(30);
    EXPECT_EQ(bullet->transform()->position(), at) << "no direction, no flight (and no NaN)";
}

}  // namespace
