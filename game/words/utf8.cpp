/*
 * Decodes UTF-8 one character at a time; the whole-string check runs the same decoder to the end
 * and drops the results.
 */
#include "game/words/utf8.h"

std::optional<uint32_t> NextCodePoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int more = c < 0x80           ? 0
                     : (c >> 5) == 0x6  ? 1
                     : (c >> 4) == 0xe  ? 2
                     : (c >> 3) == 0x1e ? 3
                                        : -1;
    // A lead byte of 0xc0 or 0xc1 could only start an over-long form.
    if (more < 0 || c == 0xc0 || c == 0xc1 || i + size_t(more) >= s.size() + (more == 0 ? 1 : 0))
        return std::nullopt;
    // The mask keeps the lead byte's payload, and each following byte adds six bits: E2 82 AC
    // starts as 2, becomes 0x82, then 0x20AC.
    uint32_t cp = more == 0 ? c : c & (0x3f >> more);
    for (int k = 1; k <= more; ++k) {
        const auto b = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((b & 0xc0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3f);
    }
    i += size_t(more) + 1;
    return cp;
}

bool ValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();)
        if (!NextCodePoint(s, i)) return false;
    return true;
}
