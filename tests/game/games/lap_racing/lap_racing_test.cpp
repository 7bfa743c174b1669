#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/finish_line.h"
#include "game/games/lap_racing/player_car_controller.h"
#include "game/games/lap_racing/shadow_car_controller.h"
#include "game/games/lap_racing/speed_percent_ui.h"
#include "game/games/shared/center_drag.h"
#include "game/services/object_pooler.h"
#include "tests/game/core/game_fixture.h"

namespace {

class LapRacingTest : public GameTest {
  protected:
    LapRacingTest() {
        engine.AddModule<PhysicsModule>();
        CenterDrag::moveVector = {0.5f, 0, 0};
        PlayerCarController::Instance = nullptr;
    }

    /// A car with the physics parts the track needs, tagged `tag`.
    template <class Car>
    static Car* MakeCar(const char* name, const char* tag) {
        GameObject* o = GameObject::Create(name);
        o->tag = tag;
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        auto* col = o->AddComponent<BoxCollider>();
        col->size = {0.9f, 0.8f, 1.6f};
        o->AddComponent<Animator>();
        auto* car = o->AddComponent<Car>();
        car->anim = o->GetComponent<Animator>();
        return car;
    }
};

void ExpectNear(Vector3 got, Vector3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.z, want.z, 1e-3f);
}

TEST_F(LapRacingTest, TheCarRunsOnItsClampedLaneWithItsRightSideOutAndTheMarkerInTheMiddle) {
    auto* car = MakeCar<PlayerCarController>("Car", "Player");
    GameObject* marker = GameObject::Create("Marker");
    car->virtualPlayer = marker->transform();
    Frames(1);
    EXPECT_EQ(PlayerCarController::Instance.get(), car);
    struct Case {
        float lane, radius;
    };
    for (Case c : {Case{-0.5f, 5}, {0, 5}, {0.5f, 7.5f}, {1, 10}, {1.7f, 10}}) {
        car->timeCounter = 1.0f;
        car->activeSpeed = 0;
        CenterDrag::moveVector = {c.lane, 0, 0};
        Frames(1);
        const float theta = car->timeCounter;
        ExpectNear(car->transform()->position(),
                   {c.radius * std::cos(theta), 0, c.radius * std::sin(theta)});
        ExpectNear(car->transform()->right(), {std::cos(theta), 0, std::sin(theta)});
        ExpectNear(marker->transform()->position(),
                   {7.5f * std::cos(theta), 0, 7.5f * std::sin(theta)});
        ExpectNear(marker->transform()->right(), {std::cos(theta), 0, std::sin(theta)});
    }
    // The angle grows by the frame time times the speed left after drag, never wrapped.
    car->activeSpeed = 2;
    car->dragForce = 0.5f;
    car->timeCounter = 7;
    Time::deltaTime = 0.02f;
    car->CircularMove();
    EXPECT_FLOAT_EQ(car->timeCounter, 7 + 0.02f * 0.5f * 2);
    car->ResetTimeCounter(123);
    EXPECT_EQ(car->timeCounter, 0);
}

// After its place on the circle, the car (and the middle-lane marker) rolls by `currentAngle`
// about its forward axis.
TEST_F(LapRacingTest, TheCarRollsAboutItsForwardAxis) {
    auto* car = MakeCar<PlayerCarController>("Car", "Player");
    GameObject* marker = GameObject::Create("Marker");
    car->virtualPlayer = marker->transform();
    Frames(1);
    for (float roll : {0.0f, 30.0f, -45.0f}) {
        car->currentAngle = roll;
        car->timeCounter = 0.7f;
        car->activeSpeed = 0;
        Frames(1);
        const Vector3 forward{-std::sin(0.7f), 0, std::cos(0.7f)};
        for (Transform* t : {car->transform(), marker->transform()}) {
            ExpectNear(t->forward(), forward);
            EXPECT_NEAR(t->up().y, std::cos(roll * 0.017453292f), 1e-4f) << roll;
            // Up and right stay square to each other.
            EXPECT_NEAR(Vector3::Dot(t->up(), t->right()), 0, 1e-4f);
            EXPECT_NEAR(std::fabs(t->right().y), std::fabs(std::sin(roll * 0.017453292f)), 1e-4f)
                << roll;
        }
    }
}

TEST_F(LapRacingTest, DragBuildsFromItselfAndStopsTheCarWhichABoostOrEnablingRestores) {
    auto* car = MakeCar<PlayerCarController>("Car", "Player");
    Frames(1);
    car->friction = 1;
    car->dragForce = 0;
    // The drag's own seed is a 60th of a second's step whatever the frame; a 60th of a
    // second adds 0.675 / 60 of the drag and its seed.
    car->ApplyDrag();
    EXPECT_NEAR(car->dragVelocity, 0.2f / 60, 1e-7f);
    EXPECT_NEAR(car->dragForce, 0.675f / 60 * 0.2f / 60, 1e-9f);
    // Frames of any length build it as the 60ths they hold would, and move the car as far as
    // those 60ths, each at the speed its drag leaves: a second of 30, 125 or 3600 frames a
    // second ends where a second of 60 does.
    const float start = 0.05f;
    auto after = [&](int frames, float steps) {
        car->dragForce = start;
        Time::frameSteps = steps;
        Time::deltaTime = steps / 60;
        const float from = car->timeCounter;
        for (int i = 0; i < frames; ++i) {
            car->ApplyDrag();
            car->CircularMove();
        }
        return std::pair{car->dragForce, car->timeCounter - from};
    };
    const auto [drag60, angle60] = after(60, 1);
    for (auto [frames, steps] : {std::pair{30, 2.0f}, {125, 60.0f / 125}, {3600, 1.0f / 60}}) {
        const auto [drag, angle] = after(frames, steps);
        EXPECT_NEAR(drag, drag60, 2e-5f) << frames << " frames";
        EXPECT_NEAR(angle, angle60, 5e-5f) << frames << " frames";
    }
    EXPECT_GT(drag60, 2 * start);
    Time::frameSteps = 1;
    Time::deltaTime = 1.0f / 60;

    car->dragForce = 1;
    const float before = car->timeCounter;
    car->CircularMove();
    EXPECT_EQ(car->timeCounter, before);
    EXPECT_EQ(car->Velocity(), 0);
    EXPECT_EQ(car->SpeedPercent(), 0);
    car->ApplyAnimation();
    EXPECT_EQ(car->anim->GetFloat("Speed"), 0);
    EXPECT_FALSE(car->anim->GetBool("Fly"));

    GameManager::speedFactor = 1.5f;
    car->PushCar();
    EXPECT_EQ(car->dragForce, 0);
    EXPECT_FLOAT_EQ(car->activeSpeed, 3);
    car->dragForce = 0.7f;
    GameManager::speedFactor = 2;
    car->gameObject()->SetActive(false);
    car->gameObject()->SetActive(true);
    EXPECT_EQ(car->dragForce, 0);
    EXPECT_FLOAT_EQ(car->activeSpeed, 4);
}

// A fixed step between two frames finds a car on its circle where it is at the step's moment
// (the physics would follow it along a straight line from where the frames put it), and the
// next frame goes on from the frame's own angle.
TEST_F(LapRacingTest, AFixedStepPutsTheCarWhereItIsAtTheStepsMoment) {
    auto* car = MakeCar<ShadowCarController>("Shadow", "Shadow");
    Frames(1);
    car->activeSpeed = 3;
    car->circlePosition = 0.5f;
    Frames(1);
    const float angle = car->timeCounter;
    Time::fixedTime = Time::timeAsDouble + 0.01;
    car->FixedUpdate();
    const float at = angle + 0.01f * 3;
    ExpectNear(car->transform()->position(), {7.5f * std::cos(at), 0, 7.5f * std::sin(at)});
    Frames(1);
    EXPECT_NEAR(car->timeCounter, angle + 3.0f / 60, 1e-5f);
    ExpectNear(car->transform()->position(),
               {7.5f * std::cos(car->timeCounter), 0, 7.5f * std::sin(car->timeCounter)});
}

// A boost in a fixed step counts from the frame's start at 60 frames a second (the 60th
// before the step's frame); a 30th-of-a-second frame runs at the old speed until that moment.
TEST_F(LapRacingTest, ABoostAtThirtyFramesASecondCountsFromTheSixtiethItComesIn) {
    auto* car = MakeCar<ShadowCarController>("Shadow", "Shadow");
    for (int i = 0; i < 3; ++i)
        engine.RunFrame(1.0 / 30);
    car->activeSpeed = 1;
    const double frameStart = Time::timeAsDouble;
    const float before = car->timeCounter;
    Time::fixedTime = frameStart + 0.02;  // the next frame's step
    car->PushCar();
    EXPECT_FLOAT_EQ(car->activeSpeed, 2);
    engine.RunFrame(1.0 / 30);
    // A 60th at the old speed, then a 60th at the new one.
    EXPECT_NEAR(car->timeCounter - before, 1.0f / 60 + 2.0f / 60, 1e-4f);
}

TEST_F(LapRacingTest, AnimationFliesOnlyAboveTwo) {
    auto* car = MakeCar<ShadowCarController>("Shadow", "Shadow");
    Frames(1);
    car->anim->SetFloat("Speed", 0.5f);
    car->activeSpeed = 2;
    car->ApplyAnimation();
    EXPECT_EQ(car->anim->GetFloat("Speed"), 2);
    EXPECT_FALSE(car->anim->GetBool("Fly"));
    car->activeSpeed = 2.0001f;
    car->ApplyAnimation();
    EXPECT_EQ(car->anim->GetFloat("Speed"), 2) << "left as it was";
    EXPECT_TRUE(car->anim->GetBool("Fly"));
}

TEST_F(LapRacingTest, AShadowLeavesAfterItsLapsGrownByTheSpeedFactorAndFadesWithDistance) {
    struct Case {
        int threshold;
        float factor;
        int removedOnLap;
    };
    for (Case c : {Case{5, 1, 5}, {5, 1.5f, 8}, {9, 1.5f, 14}, {4, 1.125f, 4}}) {
        auto* shadow = MakeCar<ShadowCarController>("Shadow", "Shadow");
        shadow->lapThreshold = c.threshold;
        GameManager::speedFactor = c.factor;
        int lap = 0;
        while (shadow->gameObject()->activeSelf() && lap < 30) {
            shadow->LapMade();
            ++lap;
        }
        EXPECT_EQ(lap, c.removedOnLap) << c.threshold << " at " << c.factor;
        EXPECT_EQ(shadow->laps, 0) << "disabling clears the laps";
    }
    GameManager::speedFactor = 1;
    auto* shadow = MakeCar<ShadowCarController>("Faded", "Shadow");
    shadow->laps = 2;
    shadow->timeCounter = 0.25f * RawCarController::distancePerLap;
    EXPECT_NEAR(shadow->DistanceTraveled(), 2 * RawCarController::distancePerLap + 0.75f, 1e-5f);
    EXPECT_NEAR(shadow->DistanceLeft(), shadow->DistanceTraveled() / shadow->TotalDistance(),
                1e-6f);
    EXPECT_FLOAT_EQ(shadow->FadePercent(), 0.2f) << "the default bounds hold it at 0.2";
    shadow->maxFade = 1;
    EXPECT_NEAR(shadow->FadePercent(), shadow->DistanceLeft(), 1e-6f);
    shadow->dragForce = 0.5f;
    shadow->ApplyDrag();
    EXPECT_EQ(shadow->dragForce, 0) << "a shadow never slows down";
}

// The car runs laps through a finish line across angle 0, where it also starts.
class FinishLineTest : public LapRacingTest {
  protected:
    void Build() {
        GameObject* pools = GameObject::Create("Pools");
        // The pools are built when the pooler wakes, once they are listed.
        pools->SetActive(false);
        GameObject* shadowTemplate = GameObject::CreateTemplate("Shadow Template");
        shadowTemplate->tag = "Shadow";
        auto* rb = shadowTemplate->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        rb->useGravity = false;
        shadowTemplate->AddComponent<BoxCollider>()->size = {0.9f, 0.8f, 1.6f};
        shadowTemplate->AddComponent<ShadowCarController>()->lapThreshold = 50;
        pooler = pools->AddComponent<ObjectPooler>();
        pooler->allPools = {{"shadow", shadowTemplate, 3}};
        pools->SetActive(true);
        GameObject* lineObject = GameObject::Create("Finish Line");
        lineObject->transform()->SetPosition({7.5f, 0, 0});
        auto* trigger = lineObject->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = {6, 2, 3};
        line = lineObject->AddComponent<FinishLine>();
        line->item = "shadow";
        line->pooler = pooler;
        car = MakeCar<PlayerCarController>("Car", "Player");
        car->transform()->SetPosition({7.5f, 0, 0});
        line->player = car;
    }
    int ActiveShadows() const {
        int n = 0;
        for (const auto& o : pooler->poolDictionary.at("shadow"))
            n += o->activeSelf() ? 1 : 0;
        return n;
    }
    /// Runs frames until the car has run `laps` more laps (plus a little).
    void RunLaps(float laps) {
        const float until = car->timeCounter + laps * RawCarController::distancePerLap;
        for (int i = 0; i < 2000 && car->timeCounter < until; ++i)
            Frames(1);
    }

    ObjectPooler* pooler = nullptr;
    FinishLine* line = nullptr;
    PlayerCarController* car = nullptr;
};

TEST_F(FinishLineTest, TheStartCountsAsTheFirstCrossingAndTheFirstShadowLeavesAfterTheSecond) {
    Build();
    Frames(2);
    EXPECT_EQ(line->laps, 1) << "the car starts inside the line: its first step is an entry";
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1.05f);
    RunLaps(0.5f);
    EXPECT_EQ(ActiveShadows(), 0) << "leaving after the first entry releases none";
    EXPECT_EQ(GameManager::currentScore, 0);

    RunLaps(0.5f);
    Frames(30);
    EXPECT_EQ(line->laps, 2);
    EXPECT_EQ(GameManager::currentScore, 0) << "no special score for the second entry";
    ASSERT_EQ(ActiveShadows(), 1) << "the second entry releases a shadow as the car leaves";
    ShadowCarController* shadow = nullptr;
    for (const auto& o : pooler->poolDictionary.at("shadow"))
        if (o->activeSelf()) shadow = o->GetComponent<ShadowCarController>();
    ASSERT_TRUE(shadow);
    EXPECT_FLOAT_EQ(shadow->activeSpeed, line->shadowSpeed);
    EXPECT_FLOAT_EQ(shadow->circlePosition, 0.5f);
    EXPECT_EQ(GameManager::currentLives, 1) << "the shadow starts clear of the car";
    const float speed = shadow->activeSpeed;
    GameManager::speedFactor = 2;
    car->PushCar();
    Frames(5);
    EXPECT_FLOAT_EQ(shadow->activeSpeed, speed) << "fixed when released";
    GameManager::speedFactor = 1.1025f;

    RunLaps(1);
    Frames(30);
    EXPECT_EQ(line->laps, 3);
    EXPECT_EQ(GameManager::currentScore, GameManager::specialScoreValue);
}

// The next shadow runs at 90 % of the speed the car has as it enters, whatever its base speed
// and drag; a shadow entering the line counts a lap and starts again from angle 0.
TEST_F(FinishLineTest, EntriesSetTheShadowSpeedAndSendShadowsBackToTheLine) {
    Build();
    Frames(2);
    auto* carCollider = car->GetComponent<Collider>();
    struct Case {
        float baseSpeed, drag;
    } const cases[] = {{2, 0}, {3, 0}, {5, 0.4f}, {0.5f, 0.9f}};
    for (const Case& c : cases) {
        car->baseSpeed = c.baseSpeed;
        car->ResetSpeed();
        car->dragForce = c.drag;
        const float velocity = car->Velocity();
        EXPECT_FLOAT_EQ(velocity, c.baseSpeed * GameManager::speedFactor * (1 - c.drag));
        line->OnTriggerEnter(carCollider);
        EXPECT_FLOAT_EQ(line->shadowSpeed, 0.9f * velocity) << c.baseSpeed;
    }

    GameObject* shadow = pooler->SpawnFromPool("shadow", {0, 0, -7.5f}, Quaternion::identity());
    auto* s = shadow->GetComponent<ShadowCarController>();
    for (float angle : {6.1f, 12.5f}) {
        s->timeCounter = angle;
        const int laps = s->laps;
        line->OnTriggerEnter(shadow->GetComponent<Collider>());
        EXPECT_EQ(s->timeCounter, 0) << angle;
        EXPECT_EQ(s->laps, laps + 1);
    }
}

TEST_F(FinishLineTest, OtherTagsChangeNothingAndAShadowTouchingTheCarTakesAllLives) {
    Build();
    car->gameObject()->tag = "Untagged";
    Frames(3);
    EXPECT_EQ(line->laps, 0);
    EXPECT_EQ(GameManager::speedFactor, 1);

    car->gameObject()->tag = "Player";
    GameManager::currentLives = 1;
    // A shadow dropped on the car's path, on its lane.
    GameObject* shadow = pooler->SpawnFromPool("shadow", {0, 0, 7.5f}, Quaternion::identity());
    auto* s = shadow->GetComponent<ShadowCarController>();
    s->timeCounter = 1.5707964f;
    s->activeSpeed = 0;
    car->timeCounter = 1.3f;
    for (int i = 0; i < 60 && GameManager::currentLives > 0; ++i)
        Frames(1);
    EXPECT_EQ(GameManager::currentLives, 0);
}

TEST_F(LapRacingTest, SpeedMeterShowsTheScaledSpeedLeft) {
    auto* car = MakeCar<PlayerCarController>("Car", "Player");
    GameObject* meter = GameObject::Create("Meter");
    auto* ui = meter->AddComponent<SpeedPercentUI>();
    ui->speedScale = 1.25f;
    Frames(1);
    EXPECT_EQ(ui->player.get(), car);
    car->dragForce = 0.6f;
    ui->UpdateProgressValues();
    EXPECT_FLOAT_EQ(ui->progress, 0.5f);
    car->dragForce = 0;
    ui->UpdateProgressValues();
    EXPECT_FLOAT_EQ(ui->progress, 1) << "clamped";
}

TEST_F(LapRacingTest, WhilePausedCarsKeepAngleDragAndAlpha) {
    auto* car = MakeCar<PlayerCarController>("Car", "Player");
    auto* shadow = MakeCar<ShadowCarController>("Shadow", "Shadow");
    car->friction = 3;
    Frames(10);
    GameManager::isPaused = true;
    const float angle = car->timeCounter, drag = car->dragForce, shadowAngle = shadow->timeCounter;
    Frames(10);
    EXPECT_EQ(car->timeCounter, angle);
    EXPECT_EQ(car->dragForce, drag);
    EXPECT_EQ(shadow->timeCounter, shadowAngle);
}

}  // namespace
