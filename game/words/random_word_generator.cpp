/*
 * Draws a random entry from an authored list.
 */
#include "game/words/random_word_generator.h"

#include "engine/core/random.h"

std::string RandomWordGenerator::GetRandomWord() const {
    // An empty list has no index to draw.
    if (words.empty()) return {};
    return words[size_t(Random::Range(0, int(words.size())))];
}
