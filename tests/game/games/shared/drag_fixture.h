#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "game/games/shared/center_drag.h"
#include "tests/game/core/game_fixture.h"

/// Game state and drag state at their program-start values, input and physics modules, and
/// helpers that drag the pointer over world points as the main camera sees them.
class DragTest : public GameTest {
  protected:
    DragTest() {
        CenterDrag::moveVector = Vector3::zero();
        CenterDrag::speed = 10;
        CenterDrag::startInput = Vector3::zero();
        input = engine.AddModule<InputModule>();
        engine.AddModule<PhysicsModule>();
    }

    /// The main camera at `position` with no rotation, so it looks along +z.
    static Camera* MakeCamera(Vector3 position) {
        GameObject* o = GameObject::Create("Main Camera");
        o->tag = "MainCamera";
        o->transform()->SetPosition(position);
        return o->AddComponent<Camera>();
    }
    static GameObject* At(const std::string& name, Vector3 position) {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetPosition(position);
        return o;
    }
    /// The pixel over a world point.
    static Vector2 Pixel(Vector3 world) {
        Vector3 p = Camera::main()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Each runs one frame with the pointer event applied.
    void Press(Vector2 p) {
        input->QueuePointerDown(p);
        Frames(1);
    }
    void Move(Vector2 p) {
        input->QueuePointerMove(p);
        Frames(1);
    }
    void Release(Vector2 p) {
        input->QueuePointerUp(p);
        Frames(1);
    }

    InputModule* input = nullptr;
};

inline void ExpectNear(Vector3 got, Vector3 want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}
