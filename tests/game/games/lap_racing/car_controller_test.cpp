/*
 * Checks a car driven by impulses and key presses, reading its rigidbody's velocity after a few
 * frames. MakeCar sets the fields while the object is inactive, so they are in place when it
 * wakes. The steering and push cases use shadow cars, which have no drag and don't register as the
 * instance, so their speeds can be compared closely.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "game/games/lap_racing/car_controller.h"
#include "tests/game/core/game_fixture.h"

namespace {

class CarControllerTest : public GameTest {
  protected:
    CarControllerTest() {
        input = engine.AddModule<InputModule>();
        engine.AddModule<PhysicsModule>();
        // The instance is static, so a car from an earlier test could still be registered here.
        CarController::Instance = nullptr;
    }
    CarController* MakeCar(bool shadow, float launch = 2) {
        GameObject* o = GameObject::Create("Car");
        // Fields are set before the car wakes, as in an authored scene.
        o->SetActive(false);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        o->AddComponent<BoxCollider>();
        auto* car = o->AddComponent<CarController>();
        car->isShadow = shadow;
        car->moveSpeed = launch;
        o->SetActive(true);
        return car;
    }
    // The extra frame after the release lets the key-up be handled, so the key isn't still held in
    // the next case.
    void Hold(KeyCode key, int frames) {
        input->Queue(InputEvent::KeyDown(key));
        Frames(frames);
        input->Queue(InputEvent::KeyUp(key));
        Frames(1);
    }

    InputModule* input = nullptr;
};

TEST_F(CarControllerTest, TheLaunchIsAnImpulseAndOnlySolidCarsRegister) {
    CarController* shadow = MakeCar(true);
    EXPECT_EQ(CarController::Instance.get(), nullptr) << "a shadow never becomes the instance";
    CarController* car = MakeCar(false, 3);
    EXPECT_EQ(CarController::Instance.get(), car);
    Frames(3);
    // Drag slows the car a little on each 0.02 s step, to 3 / 1.002 = 2.994 after one; the
    // tolerance covers the further steps.
    EXPECT_NEAR(car->rb->velocity().z, 3 / (1 + 0.1f * 0.02f), 0.05f) << "mass 1: 3 units/s";
    EXPECT_TRUE(car->IsCarMoving());
    EXPECT_TRUE(shadow->col->isTrigger);
    EXPECT_EQ(shadow->rb->drag, 0);
    EXPECT_FALSE(car->col->isTrigger);
    EXPECT_FLOAT_EQ(car->rb->drag, 0.1f);

    shadow->isShadow = false;
    Frames(1);
    EXPECT_FALSE(shadow->col->isTrigger) << "switches on the next frame";
    EXPECT_EQ(CarController::Instance.get(), car) << "but doesn't register";
}

TEST_F(CarControllerTest, SteeringTurnsTheMotionSidewaysByItsForwardSpeed) {
    struct Case {
        float forward;
        KeyCode key;
        float sideways;
    };
    // Sideways speed is the forward speed times the key's direction, so right at -4 gives -4. It
    // doesn't build up while the key is held: three frames at 4 still give 4.
    for (Case c : {Case{4, KeyCode::LEFT_ARROW, -4},
                   {4, KeyCode::D, 4},
                   {0, KeyCode::A, 0},
                   {-4, KeyCode::RIGHT_ARROW, -4}}) {
        CarController* car = MakeCar(true, 0);
        Frames(1);
        car->rb->SetVelocity({0, 0, c.forward});
        Hold(c.key, 3);
        const Vector3 v = car->rb->velocity();
        EXPECT_NEAR(v.x, c.sideways, 1e-3f) << c.forward;
        EXPECT_NEAR(v.z, c.forward, 1e-3f);
        EXPECT_EQ(car->IsCarMoving(), c.forward > 0) << "backwards or sideways isn't moving";
        car->gameObject()->SetActive(false);
    }
    // Both held: right wins.
    CarController* car = MakeCar(true, 0);
    Frames(1);
    car->rb->SetVelocity({0, 0, 2});
    input->Queue(InputEvent::KeyDown(KeyCode::LEFT_ARROW));
    input->Queue(InputEvent::KeyDown(KeyCode::RIGHT_ARROW));
    Frames(3);
    EXPECT_NEAR(car->rb->velocity().x, 2, 1e-3f);
}

TEST_F(CarControllerTest, SpacePushesAgainAndPStopsTime) {
    CarController* car = MakeCar(true, 2);
    Frames(2);
    input->QueueKeyPress(KeyCode::SPACE);
    Frames(3);
    // The launch of 2 plus a second push of 2, with no drag to take any away.
    EXPECT_NEAR(car->rb->velocity().z, 4, 1e-3f);
    input->QueueKeyPress(KeyCode::P);
    Frames(1);
    EXPECT_EQ(Time::timeScale, 0);
    // The time scale is static, so it would stay stopped beyond this test.
    Time::timeScale = 1;
}

}  // namespace
