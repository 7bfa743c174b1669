/*
 * Folds labelled values into one class-wide digest in which order counts.
 */
#include "game/core/run_digest.h"

#include <string>

uint64_t RunDigest::Mix(uint64_t digest, std::string_view bytes) {
    for (unsigned char c : bytes) {
        digest ^= c;
        digest *= 0x100000001b3ull;
    }
    return digest;
}

void RunDigest::Add(std::string_view what, std::string_view value) {
    // Lengths first, so that ("ab", "c") and ("a", "bc") differ.
    value_ = Mix(value_, std::to_string(what.size()) + ":" + std::string(what));
    // ("a", "bc") is mixed in as "1:a" and then "2:bc".
    value_ = Mix(value_, std::to_string(value.size()) + ":" + std::string(value));
}

void RunDigest::Add(std::string_view what, int64_t value) {
    // Numbers go in as decimal text: 12 becomes "2:12".
    Add(what, std::string_view(std::to_string(value)));
}
