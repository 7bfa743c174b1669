#pragma once

#include <cstdint>
#include <optional>

/// Frame timing, written by the engine at the start of each frame and read by everyone.
struct Time {
    /// Scaled seconds since start, read at the start of the frame.
    static inline float time = 0;
    static inline double timeAsDouble = 0;
    /// The frame's real duration (capped at `maximumDeltaTime`) times `timeScale`; during
    /// fixed steps it reads `fixedDeltaTime`.
    static inline float deltaTime = 0;
    static inline float unscaledTime = 0;
    static inline double unscaledTimeAsDouble = 0;
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    /// Scaled time of the fixed step that ran last.
    static inline double fixedTime = 0;
    static inline float maximumDeltaTime = 0.333f;
    /// 0 stops scaled time, fixed steps and sequence waits. Negative values count as 0.
    static inline float timeScale = 1;
    static inline int frameCount = 0;
    /// The frame's scaled duration in 60ths of a second: 1 at 60 frames a second, 0 while time
    /// stands still, 1.2 during fixed steps. A step that code takes once a frame, tuned at 60
    /// frames a second, is multiplied by it so that it goes at that speed at any frame rate.
    static inline float frameSteps = 0;
    /// The same for the frame's real duration (capped as `deltaTime` is), for what goes on
    /// through a pause.
    static inline float unscaledFrameSteps = 0;

    /// An easing's share of the remaining way per 60th of a second, turned into the share of a
    /// frame `steps` 60ths long; exactly `fraction` at one step, so 60 frames a second is
    /// unchanged. Fractions are taken within [0, 1].
    static float StepFraction(float fraction, float steps);
    /// A factor applied once per 60th of a second, as the factor of a frame `steps` 60ths long;
    /// exactly `factor` at one step. Factors are taken as at least 0.
    static float StepFactor(float factor, float steps);

    /// The 60th of a second of game time in which a game at 60 frames a second sees a moment
    /// `t`: the next one after it, or `t` itself when it is one and `atOrAfter` (the moment of
    /// a fixed step, which such a game runs in the frame at it). Within a thousandth of a 60th
    /// counts as on it, since the clocks round.
    static float SixtiethFor(double t, bool atOrAfter);

    /// The wall clock's current second of the minute (0 to 59), for seeding. Once pinned, it
    /// is the pinned start plus the whole unscaled seconds since, so seeded runs repeat.
    static int WallClockSecond();
    /// Pins the wall clock to `seed` (the second `seed % 60` at unscaled time 0) until the
    /// next `Reset`.
    static void PinWallClock(uint32_t seed);
    static void Reset();

  private:
    static inline std::optional<int> pinnedSecond_;
};
