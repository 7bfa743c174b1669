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
