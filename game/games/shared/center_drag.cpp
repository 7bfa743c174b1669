/*
 * Turns the pointer into `moveVector` in the way `drag` selects, and Velocity turns that vector
 * into a direction times `speed`. Start prepares what the handlers rely on: the camera offsets for
 * unprojecting the pointer, and the screen bounds for SCREEN mode. Update then runs one handler
 * per frame. TARGETED and INPUT_PLATFORM share AimAt, which measures from the target.
 */
#include "game/games/shared/center_drag.h"

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "game/services/extension_methods.h"
#include "game/services/game_event.h"

namespace {

// The height at which the SCREEN rectangle is projected (the soul's flying height).
constexpr float kRectHeight = 3.5f;

float RatioOrZero(float size, float span) {
    // A rectangle 500 pixels wide on a 1000-pixel screen gives 2; a collapsed one gives 0 instead
    // of a division by zero.
    return span != 0 ? size / span : 0.0f;
}

}  // namespace

Vector3 CenterDrag::Velocity() {
    float length = moveVector.magnitude();
    // Only the direction of the drag counts, not its length: (3, 0, 4) with speed 10 gives (6, 0,
    // 8). The threshold keeps a zero vector out of the division.
    if (length <= 0.00001f) return Vector3::zero();
    return moveVector / length * speed;
}

float CenterDrag::GetScreenX(float xPos) const {
    if (maxX == minX) return 0;
    return ExtensionMethods::Map(xPos, minX, maxX, 0, 1);
}

float CenterDrag::GetScreenY(float yPos) const {
    if (maxY == minY) return 0;
    return ExtensionMethods::Map(yPos, minY, maxY, 0, 1);
}

float CenterDrag::MapValue(float value, float low1, float high1, float low2, float high2) {
    // Results are not clamped: mapping 0..10 to 0..1 turns 5 into 0.5 and 15 into 1.5. `low1` and
    // `high1` must differ, as their difference is the divisor.
    return (value - low1) * (high2 - low2) / (high1 - low1) + low2;
}

void CenterDrag::Start() {
    Camera* cam = Camera::main();
    if (cam) {
        Vector3 camPosition = cam->transform()->position();
        // PointerWorld uses this as its depth: a camera at z -10 gives 10. It is read once, so
        // later camera moves are not followed.
        slideZ = -camPosition.z;
        slideX = -camPosition.x;
    }
    // Velocity therefore begins at full `speed` along +x. An idle Update clears this in TARGETED
    // and INPUT_PLATFORM, while SCREEN and WORLD hold it until the pointer is used.
    moveVector = {0.5f, 0, 0};
    if (!cam) {
        Log::Warning("CenterDrag: no main camera, the drag reads nothing");
        return;
    }
    if (!target && (drag == DragType::TARGETED || drag == DragType::INPUT_PLATFORM))
        Log::Warning("CenterDrag: '{}' has no target, the world origin stands in", name());
    // Two opposite corners of the world rectangle give the screen bounds that GetScreenX and
    // GetScreenY measure against.
    Vector3 low = cam->WorldToScreenPoint({worldMinX, kRectHeight, worldMinZ});
    Vector3 high = cam->WorldToScreenPoint({worldMaxX, kRectHeight, worldMaxZ});
    minX = low.x;
    minY = low.y;
    maxX = high.x;
    maxY = high.y;
    screenRatioX = RatioOrZero(static_cast<float>(Screen::width()), maxX - minX);
    Log::Debug("CenterDrag: screenRatioX {}", screenRatioX);
    screenRatioY = RatioOrZero(static_cast<float>(Screen::height()), maxY - minY);
    Log::Debug("CenterDrag: screenRatioY {}", screenRatioY);
}

void CenterDrag::Update() {
    switch (drag) {
        case DragType::NONE:
            break;
        case DragType::SCREEN:
            GetScreenInput();
            break;
        case DragType::WORLD:
            GetWorldInput();
            break;
        case DragType::TARGETED:
            GetTargetedInput();
            break;
        case DragType::INPUT_PLATFORM:
            GetPlatformInput();
            break;
    }
}

void CenterDrag::GetScreenInput() {
    // Releasing the button keeps the last vector here, whereas the WORLD and TARGETED handlers
    // clear it.
    if (!Input::GetMouseButton(0)) return;
    Vector3 p = Input::mousePosition();
    moveVector = {GetScreenX(p.x), 0, GetScreenY(p.y)};
}

void CenterDrag::GetWorldInput() {
    Vector3 own = transform()->position();
    Vector3 world;
    if (Input::GetMouseButtonDown(0) && PointerWorld(world)) {
        touchPosition = world;
        startInput = world - own;
    }
    if (Input::GetMouseButton(0) && PointerWorld(world)) {
        touchPosition = world;
        direction = world - own;
        // Only the sideways offset is passed on. Velocity ignores its size, so the speed stays
        // full until the offset is almost zero.
        moveVector = {direction.x, 0, 0};
    }
    // Placed last, so that zero wins in the frame of the release.
    if (Input::GetMouseButtonUp(0)) moveVector = Vector3::zero();
}

void CenterDrag::GetTargetedInput() {
    Vector3 world;
    if (!Input::GetMouseButton(0) || !PointerWorld(world)) {
        moveVector = Vector3::zero();
        return;
    }
    AimAt(world);
    Log::Debug("CenterDrag: touch ({}, {}, {})", touchPosition.x, touchPosition.y, touchPosition.z);
}

void CenterDrag::GetPlatformInput() {
    Vector3 hit;
    if (Input::GetMouseButtonDown(0)) {
        if (!PlatformHit(hit)) {
            moveVector = Vector3::zero();
            return;
        }
        AimAt(hit);
        startInput = hit;
        // Without this, a press released before any held frame would be measured to the end of the
        // previous drag; now it gives a zero swipe.
        lastPos = hit;
    } else if (Input::GetMouseButton(0)) {
        if (!PlatformHit(hit)) {
            // Off the platform the movement stops, but `lastPos` keeps the last point that was
            // hit, and the swipe is measured to there.
            moveVector = Vector3::zero();
            return;
        }
        AimAt(hit);
        lastPos = hit;
    } else if (Input::GetMouseButtonUp(0)) {
        // The swipe lasts this one frame: listeners read it while they respond.
        moveVector = lastPos - startInput;
        // The channel is raised after the vector is set: a drag from (1, 0, 2) to (4, 0, 6)
        // reaches listeners as (3, 0, 4).
        if (GameEvent* channel = swipeEvent.get()) channel->Raise();
    } else {
        // The idle frame after a release comes here, which ends the swipe.
        moveVector = Vector3::zero();
    }
}

bool CenterDrag::PointerWorld(Vector3& world) const {
    Camera* cam = Camera::main();
    // On failure `world` is left as it was, so callers must check the result before using it.
    if (!cam) return false;
    Vector3 p = Input::mousePosition();
    world = cam->ScreenToWorldPoint({p.x + slideX, p.y, slideZ});
    return true;
}

bool CenterDrag::PlatformHit(Vector3& point) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit, inputCheck,
                          inputLayer))
        return false;
    point = hit.point;
    return true;
}

Vector3 CenterDrag::ReferencePosition() const {
    return target ? target->position() : Vector3::zero();
}

void CenterDrag::AimAt(Vector3 world) {
    touchPosition = world;
    direction = world - ReferencePosition();
    // Height is dropped from the movement but stays in `direction`: a target at (1, 0, 1) and a
    // touch at (3, 2, 5) give (2, 0, 4).
    moveVector = {direction.x, 0, direction.z};
}
