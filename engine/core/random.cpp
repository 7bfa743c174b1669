/*
 * Draws all random numbers from one shared state, so the order of calls decides what each caller
 * gets. Until InitState refills that state from a seed, its fixed starting words give the same
 * sequence in each run. NextUInt advances it, and the other draws scale its result.
 */
#include "engine/core/random.h"

namespace {

uint32_t state[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x3C6EF372u};

uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t SplitMix(uint64_t& s) {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t s = seed;
    for (uint32_t& w : state)
        w = SplitMix(s);
    // From an all-zero state NextUInt would return 0 forever.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) state[0] = 1;
}

uint32_t Random::NextUInt() {
    uint32_t result = Rotl(state[1] * 5, 7) * 9;
    // Saved before state[1] changes; the steps below read words that earlier ones updated, so
    // their order matters.
    uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting, as the full int range overflows an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift with rejection: unbiased for every span.
    uint64_t m = uint64_t(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        uint32_t threshold = static_cast<uint32_t>(-span % span);
        while (low < threshold) {
            m = uint64_t(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    // The high half lies in [0, span): for Range(-3, 7), a draw of 0x90000000 gives 5, hence 2.
    return static_cast<int>(minInclusive + static_cast<int64_t>(m >> 32));
}

float Random::value() {
    return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}
