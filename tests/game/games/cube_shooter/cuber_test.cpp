/*
 * Follows a cube from whole to shattered and back. A contact with a bullet or the home reaches
 * Cuber, which swaps the whole look for the shattered one, frees the pieces and settles score or
 * lives. It then waits for the next two-bar line of the music, puts the pieces back and switches
 * itself off. Some tests let the physics bring the bodies together, while others call Shatter or
 * OnCollisionEnter directly to choose the moment. The isShattered flag makes later contacts count
 * for nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_settings.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "game/games/cube_shooter/cuber.h"
#include "game/games/cube_shooter/cuber_piece.h"
#include "tests/game/music/music_fixture.h"

namespace {

/// A cube as the scenes build it: a kinematic root with the whole look's collider under it and
/// two free pieces under the shattered look; a clock at 120 beats a minute (two-bar lines
/// every 4 s of the DSP clock).
class CuberTest : public MusicTest {
  protected:
    CuberTest() { engine.AddModule<PhysicsModule>(); }

    void Build() {
        LoadFirst("Cubes", [&] {
            GameObject* clock = GameObject::Create("Clock");
            clock->AddComponent<MusicTiming>();
            GameObject* root = GameObject::Create("Cube");
            root->transform()->localPosition = {0, 1, 5};
            GameObject* whole = GameObject::Create("Whole");
            whole->transform()->SetParent(root->transform(), false);
            GameObject* shattered = GameObject::Create("Shattered");
            shattered->transform()->SetParent(root->transform(), false);
            cuber = root->AddComponent<Cuber>();
            root->AddComponent<Rigidbody>()->isKinematic = true;
            whole->AddComponent<BoxCollider>();
            // The two pieces sit a quarter unit to either side and start with the same setup, each
            // registered with the cube that will free and hold them.
            for (float x : {-0.25f, 0.25f}) {
                GameObject* p = GameObject::Create("Piece");
                p->transform()->SetParent(shattered->transform(), false);
                p->transform()->localPosition = {x, 0, 0};
                p->transform()->localScale = Vector3::one() * 0.45f;
                p->AddComponent<BoxCollider>();
                auto* body = p->AddComponent<Rigidbody>();
                body->mass = 0.01f;
                auto* piece = p->AddComponent<CuberPiece>();
                piece->rb = body;
                cuber->pieces.push_back(piece);
            }
            cuber->wholeCuber = whole;
            cuber->shatteredCuber = shattered;
            // The bullet and the home approach the cube from opposite sides. The home starts
            // switched off, so a test that does nothing meets the bullet, and others choose by
            // switching one off and the other on.
            bullet = Mover("Bullet", {0, 1, 3}, {0, 0, 10});
            home = Mover("Home", {0, 1, 8}, {0, 0, -10});
            home->SetActive(false);
        });
    }
    /// A small dynamic body tagged `tag` flying at `velocity`.
    static GameObject* Mover(const char* tag, Vector3 at, Vector3 velocity) {
        GameObject* o = GameObject::Create(tag);
        o->tag = tag;
        o->transform()->localPosition = at;
        o->transform()->localScale = Vector3::one() * 0.3f;
        o->AddComponent<SphereCollider>();
        auto* body = o->AddComponent<Rigidbody>();
        body->useGravity = false;
        // Keeps a small, fast body from passing through the cube between two physics steps.
        body->continuousCollision = true;
        body->SetVelocity(velocity);
        return o;
    }
    CuberPiece* Piece(int i) const { return cuber->pieces[size_t(i)].get(); }
    /// Runs frames until the cube shatters (at most `most`).
    void UntilShattered(int most = 120) {
        // The loop also ends when the frames run out, so callers assert isShattered afterwards and
        // do not rely on it.
        for (int f = 0; f < most && !cuber->isShattered; ++f)
            Frames(1);
    }

    Cuber* cuber = nullptr;
    GameObject* bullet = nullptr;
    GameObject* home = nullptr;
};

TEST_F(CuberTest, EnabledWholeWithPiecesHeld) {
    Build();
    Frames(1);
    EXPECT_TRUE(cuber->wholeCuber->activeSelf());
    EXPECT_FALSE(cuber->shatteredCuber->activeSelf());
    EXPECT_FALSE(cuber->isShattered);
    // Swaps the looks without a hit, so the pieces are shown but still held in place.
    cuber->ToggleCuber(false);
    EXPECT_FALSE(cuber->wholeCuber->activeSelf());
    EXPECT_TRUE(cuber->shatteredCuber->activeSelf());
    EXPECT_TRUE(Piece(0)->rb->isKinematic);
    // The start position is kept in world space: the root at {0, 1, 5} plus the piece's offset of
    // 0.25.
    EXPECT_EQ(Piece(1)->startPos, Vector3(0.25f, 1, 5));
}

TEST_F(CuberTest, ABulletShattersScoresOnceAndGoesBack) {
    Build();
    GameManager::currentScore = 4;
    UntilShattered();
    ASSERT_TRUE(cuber->isShattered);
    EXPECT_EQ(GameManager::currentScore, 5);
    EXPECT_FALSE(bullet->activeSelf()) << "switched off in the step it hit";
    EXPECT_TRUE(cuber->shatteredCuber->activeSelf());
    EXPECT_FALSE(cuber->wholeCuber->activeSelf());
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Piece(i)->rb->isKinematic) << "freed";
    EXPECT_TRUE(Log::Contains("pushed at"));
    EXPECT_EQ(GameManager::currentLives, 1);

    // A second bullet and the home meet a shattered cube: nothing more happens.
    bullet->SetActive(true);
    // Just in front of the shattered cube and switched on again, so the bullet would touch it
    // within the frames that follow.
    bullet->transform()->SetPosition({0, 1, 4.2f});
    Frames(10);
    EXPECT_EQ(GameManager::currentScore, 5);
    EXPECT_EQ(GameManager::currentLives, 1);
}

TEST_F(CuberTest, TheHomeTakesEveryLifeAndIsSwitchedOff) {
    Build();
    bullet->SetActive(false);
    home->SetActive(true);
    // Three lives show that the home takes them all at once, and not one per hit.
    GameManager::currentLives = GameManager::maxLives = 3;
    UntilShattered();
    ASSERT_TRUE(cuber->isShattered);
    EXPECT_EQ(GameManager::currentLives, 0);
    EXPECT_FALSE(home->activeSelf());
    EXPECT_EQ(GameManager::currentScore, 0);
}

TEST_F(CuberTest, TheFirstContactWinsWhenBulletAndHomeTouchInOneStep) {
    Build();
    Frames(1);
    // Builds the contact by hand, at the cube's front face: its centre is at z 5 and half a unit
    // of depth puts the face at 4.5. Calling the handler twice in a row fixes the order, which a
    // physics step would not.
    auto contact = [](GameObject* other) {
        Collision c;
        c.collider = other->GetComponent<Collider>();
        c.gameObject = other;
        c.contacts.push_back({{0, 1, 4.5f}, {0, 0, -1}, 0, nullptr, c.collider});
        return c;
    };
    // Switched on first, so that finding it still active at the end proves the second contact left
    // it alone.
    home->SetActive(true);
    cuber->OnCollisionEnter(contact(bullet));
    cuber->OnCollisionEnter(contact(home));
    EXPECT_EQ(GameManager::currentScore, 1);
    EXPECT_EQ(GameManager::currentLives, 1) << "the home's contact came second";
    EXPECT_TRUE(home->activeSelf());
    EXPECT_FALSE(bullet->activeSelf());
}

TEST_F(CuberTest, ReassemblesOnTheNextTwoBarLine) {
    // Shattered at these song times, the cube is back whole and off at the next multiple of
    // 4 s. The DSP clock runs on across the cases, so they go in time order.
    struct Case {
        float shatterAt;
        float offAt;
    };
    // At 120 beats a minute a beat is 0.5 s, so two bars of four beats are 4 s. Shattering at 3.9
    // waits a tenth of a second, while 4.05 has just missed a line and waits until 8.
    const Case cases[] = {{3.9f, 4.0f}, {4.05f, 8.0f}, {10.0f, 12.0f}};
    for (const Case& c : cases) {
        Build();
        bullet->SetActive(false);
        // The small margin absorbs rounding in the clock, which could otherwise cost one more
        // frame.
        while (AudioSettings::dspTime() < c.shatterAt - 1e-4)
            Frames(1);
        const float shatteredAt = Time::time;
        cuber->Shatter({0, 1, 4.5f});
        // The longest wait is 4 s, so the bound of 5 ends the loop if the cube never switches off,
        // and the check below then fails instead of hanging.
        while (cuber->gameObject()->activeSelf() && Time::time < shatteredAt + 5)
            Frames(1);
        // The cube can go off no finer than a frame, hence one and a half frames of tolerance.
        EXPECT_NEAR(AudioSettings::dspTime(), c.offAt, 1.5 / 60) << c.shatterAt;
        EXPECT_TRUE(cuber->wholeCuber->activeSelf()) << "whole again";
        EXPECT_FALSE(cuber->shatteredCuber->activeSelf());
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(Piece(i)->rb->isKinematic);
            EXPECT_EQ(Piece(i)->transform()->position(), Piece(i)->startPos) << "back in place";
        }
    }
}

TEST_F(CuberTest, SwitchedOffEarlyItComesBackWhole) {
    Build();
    bullet->SetActive(false);
    Frames(10);
    cuber->Shatter({0, 1, 4.5f});
    Frames(5);
    // Switching the cube off ends its wait for the bar line, and switching it on must start again
    // from the whole look.
    cuber->gameObject()->SetActive(false);
    cuber->gameObject()->SetActive(true);
    EXPECT_FALSE(cuber->isShattered);
    EXPECT_TRUE(cuber->wholeCuber->activeSelf());
    // Five seconds cover at least one two-bar line, so a wait that had survived would have
    // switched the cube off by now.
    Frames(60 * 5);
    EXPECT_TRUE(cuber->gameObject()->activeSelf()) << "the stopped wait never ran out";
}

}  // namespace
