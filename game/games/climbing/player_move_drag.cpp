#include "game/games/climbing/player_move_drag.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

void PlayerMoveDrag::Start() {
    rb = GetComponent<Rigidbody>();
    if (!rb) Log::Warning("PlayerMoveDrag: '{}' has no rigid body, it will not move", name());
    if (Camera* cam = Camera::main())
        slideZ = transform()->position().z - cam->transform()->position().z;
}

void PlayerMoveDrag::Update() {
    if (!rb) return;
    Camera* cam = Camera::main();
    if (!Input::GetMouseButton(0) || !cam) {
        velocity_ = Vector3::zero();
        rb->SetVelocity(velocity_);
        return;
    }
    Vector3 p = Input::mousePosition();
    Vector3 world = cam->ScreenToWorldPoint({p.x, p.y, slideZ});
    touchPosition = world;
    direction = world - transform()->position();
    velocity_ = {direction.x * moveSpeed, 0, 0};
    rb->SetVelocity(velocity_);
}

void PlayerMoveDrag::FixedUpdate() {
    // The frame's first step goes with the velocity `Update` set; a further step in the same
    // frame starts from it again rather than from what the step before left.
    if (rb && lastStepFrame_ == Time::frameCount) rb->SetVelocity(velocity_);
    lastStepFrame_ = Time::frameCount;
}
