/*
 * Reads one pointer in two ways: a fresh press in the middle third pushes the car from the frame
 * update, and a press held on a side third sets the body's sideways velocity on the fixed step.
 */
#include "game/games/lap_racing/touch_steer.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"
#include "game/core/game_manager.h"
#include "game/games/lap_racing/car_controller.h"

int TouchSteer::Zone(bool pressedNow) const {
    if (pressedNow ? !Input::GetMouseButtonDown(0) : !Input::GetMouseButton(0)) return 2;
    const Vector3 p = Input::mousePosition();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    // y grows upwards: on a screen 1000 high with a share of 0.2, presses above 800 are ignored.
    if (w <= 0 || h <= 0 || p.y > h * (1 - hudShare)) return 2;
    if (p.x < w / 3) return -1;
    return p.x > 2 * w / 3 ? 1 : 0;
}

void TouchSteer::Update() {
    CarController* c = car.get();
    if (!c || GameManager::isPaused) return;
    if (Zone(true) == 0) c->PushCar();
}

void TouchSteer::FixedUpdate() {
    CarController* c = car.get();
    Rigidbody* body = c ? c->rb.get() : nullptr;
    if (!body || GameManager::isPaused) return;
    const int zone = Zone(false);
    if (zone != -1 && zone != 1) return;
    const Vector3 v = body->velocity();
    // Sideways speed matches forward speed: at v.z 12, the left third sets x to -12.
    body->SetVelocity({float(zone) * v.z, v.y, v.z});
}
