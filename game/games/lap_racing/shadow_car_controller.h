#pragma once

#include "engine/core/object.h"
#include "game/games/lap_racing/raw_car_controller.h"

class MeshRenderer;

/// A translucent car released at the finish line: it keeps the speed it was given, fades with
/// the laps it has run and goes back to its pool after a number of laps that grows with the
/// speed factor.
class ShadowCarController : public RawCarController {
  public:
    /// The renderer whose material alpha fades.
    Ref<MeshRenderer> rend;
    float minFade = 0.2f;
    float maxFade = 0.2f;
    /// Laps at speed factor 1 before the shadow is removed.
    int lapThreshold = 5;

    float DistanceTraveled() const;
    float TotalDistance() const { return float(lapThreshold) * distancePerLap; }
    /// The share of `TotalDistance` already run (despite the name), in [0, 1].
    float DistanceLeft() const;
    float FadePercent() const;

    void Init() override { RawCarController::Init(); }
    void ApplyDrag() override { dragForce = 0; }
    void LapMade() override;
    void FadeMaterial();

    void OnEnable() override;
    void Update() override;
};
