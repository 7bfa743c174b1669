/*
 * Moves a shadow car with its drag held at zero, counts its laps until the limit switches it off,
 * and writes its alpha after the frame's move.
 */
#include "game/games/lap_racing/shadow_car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"

float ShadowCarController::DistanceTraveled() const {
    const float c = timeCounter / distancePerLap;
    return float(laps) * distancePerLap + (std::ceil(c) - c);
}

float ShadowCarController::DistanceLeft() const {
    return std::clamp(DistanceTraveled() / (float(lapThreshold) * distancePerLap), 0.0f, 1.0f);
}

float ShadowCarController::FadePercent() const {
    // With both bounds at their default of 0.2 the alpha is a constant 0.2. `std::clamp` needs
    // `minFade` to be no greater than `maxFade`.
    return std::clamp(DistanceTraveled() / (float(lapThreshold) * distancePerLap), minFade,
                      maxFade);
}

void ShadowCarController::OnEnable() {
    ResetSpeed();
    // A reused car still holds the count that switched it off, so it starts again from 0.
    laps = 0;
    ApplyAnimation();
    if (Animator* a = anim.get()) a->SetFloat("V", 0.15f);
}

void ShadowCarController::Update() {
    if (GameManager::isPaused) return;
    ApplyDrag();
    CircularMove();
    FadeMaterial();
}

void ShadowCarController::LapMade() {
    laps += 1;
    ApplyAnimation();
    // Halves round to the even number: 5 laps at factor 1.5 give 7.5 and so 8, at 2.5 they give
    // 12.5 and so 12.
    const float n = Mathf::RoundHalfEven(GameManager::speedFactor * float(lapThreshold));
    if (float(laps) >= n) gameObject()->SetActive(false);
}

void ShadowCarController::FadeMaterial() {
    MeshRenderer* r = rend.get();
    if (!r) return;
    r->material.color.a = FadePercent();
}
