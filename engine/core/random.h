#pragma once

#include <cstdint>

/// The one shared random generator (xoshiro128**): same seed, same sequence, on every
/// platform.
class Random {
  public:
    static void InitState(uint32_t seed);
    /// Uniform integer in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1].
    static float value();
    static uint32_t NextUInt();
};
