#pragma once

#include <cstdint>
#include <string_view>

/// A running digest of what the run did: every score at game over, every word drawn and every
/// song chosen, in order, so that two runs compare by one number (equal seeds, equal digest).
/// Class-wide, like the rest of the game state.
class RunDigest {
  public:
    static void Add(std::string_view what, std::string_view value);
    static void Add(std::string_view what, int64_t value);
    static uint64_t value() { return value_; }
    static void Reset() { value_ = kStart; }
    /// Mixes `bytes` into a 64-bit FNV-1a digest.
    static uint64_t Mix(uint64_t digest, std::string_view bytes);

    static constexpr uint64_t kStart = 0xcbf29ce484222325ull;

  private:
    static inline uint64_t value_ = kStart;
};
