/*
 * Holds the clock arithmetic that keeps per-frame easing independent of frame rate and seeded runs
 * repeatable.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>
#include <ctime>

int Time::WallClockSecond() {
    if (pinnedSecond_) {
        double since = std::floor(std::max(0.0, unscaledTimeAsDouble));
        // Pinned at 58, after 5.4 unscaled seconds this gives 63 mod 60, so 3.
        return static_cast<int>(std::fmod(*pinnedSecond_ + since, 60.0));
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec % 60;
}

float Time::StepFraction(float fraction, float steps) {
    if (steps == 1) return fraction;
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    // What remains shrinks by (1 - f) per step: a fraction of 0.5 over 2 steps covers 0.75.
    return 1 - std::pow(1 - f, std::max(steps, 0.0f));
}

float Time::StepFactor(float factor, float steps) {
    if (steps == 1) return factor;
    return std::pow(std::max(factor, 0.0f), std::max(steps, 0.0f));
}

float Time::SixtiethFor(double t, bool atOrAfter) {
    const double ticks = t * 60;
    // For t = 0.5, tick 30, atOrAfter gives 30/60 and otherwise 31/60.
    return static_cast<float>((atOrAfter ? std::ceil(ticks - 1e-3) : std::floor(ticks + 1e-3) + 1) /
                              60);
}

void Time::PinWallClock(uint32_t seed) {
    pinnedSecond_ = static_cast<int>(seed % 60);
}

// These values repeat the header's initialisers, so a changed default belongs in both places.
void Time::Reset() {
    time = 0;
    timeAsDouble = 0;
    deltaTime = 0;
    unscaledTime = 0;
    unscaledTimeAsDouble = 0;
    unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    fixedTime = 0;
    maximumDeltaTime = 0.333f;
    timeScale = 1;
    frameCount = 0;
    frameSteps = 0;
    unscaledFrameSteps = 0;
    pinnedSecond_.reset();
}
