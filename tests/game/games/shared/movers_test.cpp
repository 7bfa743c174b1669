#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "game/core/game_manager.h"
#include "game/games/shared/player_move_q.h"
#include "game/games/shared/soul_controller.h"
#include "game/games/shared/touch_slide.h"
#include "game/games/soul_flight/mate_controller.h"
#include "tests/game/games/shared/drag_fixture.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

}  // namespace

/// A soul and its mate, each with an animator, a sphere and a kinematic body, over an input
/// platform, with the scene's game rules. No drag component: the tests set the drag value.
class SoulTest : public DragTest {
  protected:
    SoulTest() {
        LoadFirst("Souls", [this] {
            MakeCamera({0, 8, -12});
            rules = At("Game", {})->AddComponent<GameManager>();
            platform = At("Platform", {0, 3.5f, 0})->AddComponent<BoxCollider>();
            platform->size = {10, 0.1f, 10};
            soul = Figure<SoulController>("Soul", {0, 1, 0});
            mate = Figure<MateController>("Mate", {0, 3.5f, 1});
            mate->main = soul->GetComponent<Collider>();
        });
        GameManager::maxLives = 3;
        GameManager::currentLives = 3;
    }

    template <class T>
    T* Figure(const char* name, Vector3 at) {
        GameObject* o = At(name, at);
        auto* anim = o->AddComponent<Animator>();
        o->AddComponent<SphereCollider>()->radius = 0.3f;
        o->AddComponent<Rigidbody>()->isKinematic = true;
        auto* figure = o->AddComponent<T>();
        figure->anim = anim;
        figure->gm = rules;
        figure->inputPlatform = platform;
        return figure;
    }
    /// A collider of `tag` on the figure's place; solid ones carry a dynamic body without
    /// gravity so that the two meet.
    void Touch(SoulController* figure, const char* tag, bool trigger) {
        GameObject* o = At(tag, figure->transform()->position());
        o->tag = tag;
        auto* box = o->AddComponent<BoxCollider>();
        box->isTrigger = trigger;
        if (!trigger) o->AddComponent<Rigidbody>()->useGravity = false;
        Frames(2);
        Destroy(o);  // so that it cannot meet the figures again
        Frames(1);
    }

    GameManager* rules = nullptr;
    BoxCollider* platform = nullptr;
    SoulController* soul = nullptr;
    MateController* mate = nullptr;
};

TEST_F(SoulTest, FlyingPoseAndIgnoredPairsWhenCreated) {
    for (SoulController* figure : {static_cast<SoulController*>(mate), soul}) {
        Animator* anim = figure->anim;
        EXPECT_TRUE(anim->GetBool("Fly"));
        EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 2);
        EXPECT_FLOAT_EQ(anim->GetFloat("H"), 2);
        EXPECT_TRUE(Physics::GetIgnoreCollision(figure->GetComponent<Collider>(), platform));
    }
    EXPECT_TRUE(Physics::GetIgnoreCollision(mate->GetComponent<Collider>(), mate->main));
    EXPECT_EQ(soul->xMin, -2);
    EXPECT_EQ(soul->zMax, 3);
    EXPECT_EQ(soul->speed, 20);
}

TEST_F(SoulTest, TheSoulFollowsTheDragAndTheMateMirrorsItWithinTheRectangle) {
    CenterDrag::moveVector = Vector3::zero();
    Frames(1);
    ExpectNear(soul->transform()->position(), {0, 3.5f, 0}, 1e-6f);  // height set anyway
    ExpectNear(mate->transform()->position(), {0, 3.5f, 1}, 1e-6f);

    CenterDrag::moveVector = {0.3f, 5, -0.6f};  // y never counts: the height is fixed
    Frames(1);
    ExpectNear(soul->transform()->position(), {0.3f * 20 * kDt, 3.5f, -0.6f * 20 * kDt}, 1e-5f);
    ExpectNear(mate->transform()->position(), {-0.3f * 20 * kDt, 3.5f, 1 + 0.6f * 20 * kDt}, 1e-5f);

    // Pushed far past the range, both stop at its edges.
    CenterDrag::moveVector = {4, 0, 9};
    Frames(30);
    ExpectNear(soul->transform()->position(), {2, 3.5f, 3}, 1e-6f);
    ExpectNear(mate->transform()->position(), {-2, 3.5f, -3}, 1e-6f);
    EXPECT_EQ(soul->Velocity(), Vector3(80, 0, 180));
    EXPECT_EQ(mate->Velocity(), Vector3(-80, 0, -180));
}

// Without a finger down the drag value is a one-off that moves the soul once by a 60th of a
// second's worth at any frame rate: the swipe a release leaves (which the soul, moving before
// the drag component, reads in the next frame) and the drag's starting value.
TEST_F(SoulTest, AOneOffDragValueMovesTheSoulAlikeAtAnyFrameRate) {
    for (bool release : {true, false}) {
        for (double fps : {30.0, 60.0, 144.0}) {
            SCOPED_TRACE(testing::Message() << (release ? "release " : "start ") << fps);
            soul->transform()->SetPosition({0, 3.5f, 0});
            CenterDrag::moveVector = Vector3::zero();
            if (release) {
                input->QueuePointerDown(Pixel({0, 3.5f, 0}));
                engine.RunFrame(1 / fps);
                input->QueuePointerUp(Pixel({0, 3.5f, 0}));
                engine.RunFrame(1 / fps);
            }
            CenterDrag::moveVector = {0.3f, 0, -0.6f};
            engine.RunFrame(1 / fps);
            CenterDrag::moveVector = Vector3::zero();
            engine.RunFrame(1 / fps);
            ExpectNear(soul->transform()->position(), {0.3f * 20 * kDt, 3.5f, -0.6f * 20 * kDt},
                       1e-5f);
        }
    }
}

TEST_F(SoulTest, OnlyTheSoulHoldsStillWhileTheGameIsPaused) {
    Frames(1);
    CenterDrag::moveVector = {0.3f, 0, 0};
    GameManager::isPaused = true;
    // Called directly, at the last frame's time step: in a real pause the mate's frame time
    // is what holds it.
    soul->Update();
    mate->Update();
    EXPECT_EQ(soul->transform()->position().x, 0);
    EXPECT_LT(mate->transform()->position().x, 0);
}

TEST_F(SoulTest, ObstaclesCostALifeAndScoreItemsScore) {
    Frames(1);
    Touch(soul, "Obstacle", false);
    EXPECT_EQ(GameManager::currentLives, 2);
    Touch(mate, "Obstacle", false);
    EXPECT_EQ(GameManager::currentLives, 1);
    Touch(soul, "ScoreItem", true);
    Touch(mate, "ScoreItem", true);
    EXPECT_EQ(GameManager::currentScore, 2 * GameManager::singleScoreValue);
    // One item that both figures touch in the same step scores once.
    GameObject* both = At("ScoreItem", {0, 3.5f, 0.5f});
    both->tag = "ScoreItem";
    auto* wide = both->AddComponent<BoxCollider>();
    wide->size = {1, 1, 3};
    wide->isTrigger = true;
    Frames(2);
    Destroy(both);
    Frames(1);
    EXPECT_EQ(GameManager::currentScore, 3 * GameManager::singleScoreValue);
    // Other tags, solid or not, change nothing.
    Touch(soul, "Untagged", false);
    Touch(soul, "Untagged", true);
    EXPECT_EQ(GameManager::currentLives, 1);
    EXPECT_EQ(GameManager::currentScore, 3 * GameManager::singleScoreValue);
}

TEST_F(SoulTest, WithoutGameRulesAnObstacleIsHarmless) {
    soul->gm = nullptr;
    Frames(1);
    Touch(soul, "Obstacle", false);
    EXPECT_EQ(GameManager::currentLives, 3);
}

/// A figure moved by `PlayerMoveQ` from a `TouchSlide` on the camera, ten units in front.
class MoveQTest : public DragTest {
  protected:
    MoveQTest() {
        LoadFirst("Slide", [this] {
            Camera* cam = MakeCamera({0, 1, -10});
            slide = cam->gameObject()->AddComponent<TouchSlide>();
            slide->cam = cam;
            player = At("Player", {0, 0, 0})->AddComponent<PlayerMoveQ>();
            player->slideInput = slide;
        });
        Frames(1);
    }
    float X() const { return player->transform()->position().x; }

    TouchSlide* slide = nullptr;
    PlayerMoveQ* player = nullptr;
};

TEST_F(MoveQTest, TheSlideIsMeasuredFromTheTouchDownPoint) {
    EXPECT_FLOAT_EQ(slide->slideZ, 10);
    EXPECT_EQ(slide->GetSlideDistance(), 0);
    Press(Pixel({1, 0, 0}));
    EXPECT_NEAR(slide->startX, 1, 1e-4f);
    EXPECT_NEAR(slide->slideValue(), 0, 1e-6f);
    Move(Pixel({-0.5f, 2, 0}));
    EXPECT_NEAR(slide->GetSlideDistance(), -1.5f, 1e-4f);
    Release(Pixel({-0.5f, 2, 0}));
    EXPECT_EQ(slide->startX, 0);
    EXPECT_EQ(slide->lastXChecked, 0);
    slide->startX = 3;
    slide->ResetPoints();
    EXPECT_EQ(slide->startX, 0);
    slide->SetSlideZ(4);
    EXPECT_EQ(slide->slideZ, 4);
}

TEST_F(MoveQTest, MovesAtSpeedFactorTimesBaseSpeedTimesTheSlideWithinTheWidth) {
    struct Case {
        float speedFactor, slide, perSecond;
    };
    const Case cases[] = {{1, 1, 2}, {1, -0.5f, -1}, {2, 1, 4}, {3, 0.25f, 1.5f}};
    for (const Case& c : cases) {
        GameManager::speedFactor = c.speedFactor;
        player->transform()->SetPosition({0, 0, 0});
        Press(Pixel({0, 0, 0}));
        EXPECT_NEAR(X(), 0, 1e-6f) << "no slide on the press frame";
        Move(Pixel({c.slide, 0, 0}));
        EXPECT_NEAR(player->currentSpeed, c.speedFactor * 2, 1e-6f);
        EXPECT_NEAR(player->currentVelocity, c.perSecond, 1e-3f);
        EXPECT_NEAR(X(), c.perSecond * kDt, 1e-4f);
        Release(Pixel({c.slide, 0, 0}));
        const float lifted = X();
        Frames(3);
        EXPECT_EQ(X(), lifted) << "a lifted finger does not move it";
    }
    // Held long enough it stops at the edge; paused it does not move at all.
    Press(Pixel({0, 0, 0}));
    Move(Pixel({3, 0, 0}));
    Frames(120);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    GameManager::isPaused = true;
    Move(Pixel({-3, 0, 0}));
    Frames(10);
    EXPECT_FLOAT_EQ(X(), 2.5f);
    GameManager::isPaused = false;
    Frames(240);
    EXPECT_FLOAT_EQ(X(), -2.5f);
}
