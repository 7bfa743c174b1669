/*
 * Filters a word list by length, counting letters in UTF-8 rather than bytes, and compacts it in
 * place with one read and one write position, so the order stays.
 */
#include "content/word_fit.h"

#include "engine/core/log.h"

namespace content {
namespace {

size_t Letters(const std::string& word) {
    size_t n = 0;
    for (unsigned char c : word)
        n += (c & 0xC0) != 0x80;  // continuation bytes are not letters of their own
    return n;
}

}  // namespace

std::vector<std::string> FitWords(std::vector<std::string> words, const std::string& name,
                                  bool damaged) {
    size_t refused = 0;
    size_t first = 0;
    size_t kept = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        if (Letters(words[i]) > kLongestWord) {
            // Counted from 1 for the log: if only the third of five words is too long, the line
            // says entry 3 and 1 of 5.
            if (refused++ == 0) first = i + 1;
            continue;
        }
        if (kept != i) words[kept] = std::move(words[i]);
        ++kept;
    }
    words.resize(kept);
    if (refused > 0 && !damaged)
        Log::Warning("Content: {}: entry {} is longer than {} letters; {} word{} of {} refused",
                     name, first, kLongestWord, refused, refused == 1 ? "" : "s", kept + refused);
    return words;
}

}  // namespace content
