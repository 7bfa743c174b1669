#pragma once

#include "engine/core/object.h"
#include "game/games/lap_racing/raw_car_controller.h"

class Transform;

/// The one player car: its lane comes from the shared drag value, and its drag builds up
/// until a boost resets its speed. Touching a shadow car takes all the player's lives.
class PlayerCarController : public RawCarController {
  public:
    /// The player car, set when it is created.
    static inline Ref<PlayerCarController> Instance;

    /// Kept on the middle lane beside the car, at the same angle and orientation.
    Ref<Transform> virtualPlayer;

    float AnimSpeed() const override { return activeSpeed * SpeedPercent(); }
    void CircularMove() override;
    void Init() override;
    void ApplyDrag() override;
    /// The drag `seconds` of game time after the last frame's, as the frames build it up (a
    /// negative time looks back).
    float DragAfter(float seconds) const;

    /// The lane from the drag value's x.
    void CheckDragInput();
    void CreateSingleton() { Instance = this; }

    void Start() override { circlePosition = 0.5f; }
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider* other) override;

  private:
    void TouchedBy(const GameObject* other);
};
