#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Camera;
class GameEvent;
class Transform;

/// Turns the primary pointer into the one shared drag value that the games read each frame.
/// A scene holds one, set to a mode; readers use the class-wide readings and never talk to
/// the component. The values outlive the component and the scene.
class CenterDrag : public Component {
  public:
    enum class DragType { NONE = 0, SCREEN = 1, WORLD = 2, TARGETED = 3, INPUT_PLATFORM = 4 };

    // Class-wide drag state.
    /// (0.5, 0, 0) once a drag component has started.
    static inline Vector3 moveVector;
    /// Scale of the velocity readings.
    static inline float speed = 10;
    /// Where the current or last drag began (WORLD and INPUT_PLATFORM).
    static inline Vector3 startInput;

    static Vector3 InputValue() { return moveVector; }
    static Vector3 StartValue() { return startInput; }
    static Vector3 SmoothInput() { return moveVector * speed; }
    /// `moveVector`'s direction times `speed`; zero for a (near) zero drag.
    static Vector3 Velocity();

    // Per component, in declared order.
    /// Last pointer point in world space.
    Vector3 touchPosition;
    /// Last pointer point minus the mode's reference position.
    Vector3 direction;
    /// Depth of the world plane under the pointer: minus the camera's z at start.
    float slideZ = 0;
    /// Minus the camera's x at start, added to the pointer's pixel x.
    float slideX = 0;
    /// The world rectangle that SCREEN mode maps to [0, 1] (projected at height 3.5).
    float worldMinX = -2, worldMaxX = 2;
    float worldMinZ = -3, worldMaxZ = 3;
    /// The rectangle's corners on screen, in pixels, computed at start.
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    /// Logged at start only.
    float screenRatioX = 0, screenRatioY = 0;
    /// Last ray hit while dragging (INPUT_PLATFORM).
    Vector3 lastPos;
    /// Raised when an INPUT_PLATFORM drag ends; `moveVector` holds the swipe meanwhile.
    Ref<GameEvent> swipeEvent;
    /// Reference position for TARGETED and INPUT_PLATFORM.
    Ref<Transform> target;
    DragType drag = DragType::NONE;
    /// Layers the INPUT_PLATFORM ray can hit.
    int inputLayer = 0;
    /// Length of that ray, in world units.
    float inputCheck = 120;

    /// `xPos` clamped to [minX, maxX] and mapped to [0, 1]; likewise for y.
    float GetScreenX(float xPos) const;
    float GetScreenY(float yPos) const;
    /// Linear map without clamping.
    static float MapValue(float value, float low1, float high1, float low2, float high2);

    // One mode's step, whatever `drag` says (for scenes).
    void GetScreenInput();
    void GetWorldInput();
    void GetTargetedInput();
    void GetPlatformInput();

    void Start() override;
    void Update() override;

  private:
    /// The world point under the pointer at depth `slideZ`; false without a main camera.
    bool PointerWorld(Vector3& world) const;
    /// The ray from the main camera through the pointer against `inputLayer`.
    bool PlatformHit(Vector3& point) const;
    Vector3 ReferencePosition() const;
    /// Sets touch, direction and the flat drag value from a world point.
    void AimAt(Vector3 world);
};
