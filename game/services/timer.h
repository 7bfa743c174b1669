#pragma once

#include "engine/core/component.h"

/// A restartable countdown on the scaled game clock, polled by spawners.
class Timer : public Component {
  public:
    /// Game-clock seconds at which the countdown started.
    float timerStart = 0;
    float timerLength = 2;
    /// Set by a reset; the first frame step after it clears the flag unless the countdown is
    /// already up, and once cleared it stays cleared until the next reset.
    bool timerOn = false;

    /// Sets the length and makes the timer count as already up.
    void ConstructTimer(float length);
    void ConstructTimer();
    /// The start does not change.
    void SetTimerLength(float length);
    /// Restarts the countdown when `overrideTimer` is set or the flag is clear; sets the flag.
    void ResetTimer(bool overrideTimer);
    /// Strictly past the end.
    bool TimerIsUp() const;
    /// The elapsed share in [0, 1]; 0 once up.
    float GetTimerPercent() const;
    /// The frame step, callable at will.
    void RefreshTimer();

    void Update() override { RefreshTimer(); }
};
