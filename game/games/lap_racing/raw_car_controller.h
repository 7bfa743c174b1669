#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Animator;
class Collider;
class Rigidbody;
class Transform;

/// A car on the circular track centred on the world origin: it runs at an angular speed that
/// drag eats away, at a lateral position between the inner and outer edge. The motion places
/// the car directly every frame; its rigid body only lets the physics report contacts.
class RawCarController : public Component {
  public:
    /// One lap, in radians (2 pi as a single-precision float).
    static constexpr float distancePerLap = 6.2831855f;

    Ref<Rigidbody> rb;
    Ref<Animator> anim;
    Ref<Collider> col;
    /// Track radius at lateral position 0 (the inner edge, the car's left side).
    float leftSideRadius = 5;
    /// Track radius at lateral position 1 (the outer edge).
    float rightSideRadius = 10;
    /// Radians per second before the speed factor.
    float baseSpeed = 2;
    /// Radians per second now.
    float activeSpeed = 2;
    /// The car's angle in radians from the +x axis towards +z, never wrapped.
    float timeCounter = 0;
    /// Game time at the last lap-timer reset.
    float lapStartTime = 0;
    /// Roll about the car's own forward axis, in degrees.
    float currentAngle = 0;
    int laps = 0;
    /// Scales how fast the drag builds up.
    float friction = 0;
    /// Share of the speed lost to drag, 0 to 1.
    float dragForce = 0;
    /// Rate at which `dragForce` grows, 0 to 1.
    float dragVelocity = 0;
    float dragStep = 0.2f;
    /// Lateral position, 0 (inner) to 1 (outer).
    float circlePosition = 0.5f;
    /// Height of the track plane, captured when created.
    float fixedY = 0;

    float MoveSpeed() const { return activeSpeed; }
    float Velocity() const { return activeSpeed * (1 - dragForce); }
    float SpeedPercent() const { return 1 - dragForce; }
    virtual float AnimSpeed() const { return activeSpeed; }
    float Horizontal() const { return circlePosition; }
    float TimeElapsed() const;

    /// Radius of the lane at lateral position `pos` (clamped to the track).
    float RadiusAt(float pos) const;
    /// The lateral position of a world point on this car's track (not clamped), and its angle
    /// in [0, 2 pi): what a bot reads to line the car up with a tile or clear of a shadow.
    float LaneOf(Vector3 worldPoint) const;
    static float AngleOf(Vector3 worldPoint);

    virtual void CircularMove();
    virtual void Init();
    virtual void ApplyDrag() {}
    virtual void LapMade();

    void ResetSpeed();
    void PushCar();
    void ApplyDragVelocity();
    void ApplyAnimation();
    /// Back to angle 0 with the lap timer restarted; the argument is ignored.
    void ResetTimeCounter(float _time);
    void SetSpeedDirect(float _speed) { activeSpeed = _speed; }
    void SetCirclePosition(float _pos) { circlePosition = _pos; }

    void Awake() override { Init(); }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

  protected:
    /// Puts `t` on the circle at radius `r` and angle `theta`.
    void Place(Transform& t, float r, float theta) const;
    /// Turns `t` so that its right axis points away from the centre at angle `theta`.
    static void Orient(Transform& t, float theta);
    /// The roll by `currentAngle` about the object's forward axis.
    void Roll(Transform& t) const;
    /// Steps 1 and 2 of the motion: the new angle and the car's radius.
    float Advance();
    /// The 60ths of a second over which this frame builds up the drag: the frame's, or those
    /// since the 60th of a push that came in it.
    float DragSteps() const;

    /// The mean share of the speed that the drag left the car over this frame's 60ths, set by
    /// `ApplyDrag` at other frame rates than 60 for the frame's move; negative when unset.
    float frameFreeShare_ = -1;

  private:
    /// The fixed step's time of a reset whose move is still to come; negative when none is.
    double resetAt_ = -1;
    /// Game time of the last frame's move; negative before the first.
    double movedAt_ = -1;
    /// The fixed step's time of a push whose move is still to come (negative when none is),
    /// and the speed before it.
    double pushAt_ = -1;
    float pushedFrom_ = 0;
};
