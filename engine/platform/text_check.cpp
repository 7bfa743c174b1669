#include "engine/platform/text_check.h"

#include <fmt/format.h>

namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0 when the byte there starts none
// (overlong forms, surrogates and code points past U+10FFFF included).
size_t SequenceAt(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7f ? 0 : 1;
    size_t n = c >= 0xC2 && c <= 0xDF   ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xC0) != 0x80) return 0;
    const unsigned char second = b(i + 1);
    if (c == 0xE0 && second < 0xA0) return 0;   // overlong
    if (c == 0xED && second >= 0xA0) return 0;  // surrogate
    if (c == 0xF0 && second < 0x90) return 0;   // overlong
    if (c == 0xF4 && second >= 0x90) return 0;  // past U+10FFFF
    return n;
}

}  // namespace

std::string TextFault(std::string_view text) {
    size_t bad = 0;
    size_t first = 0;
    for (size_t i = 0; i < text.size();) {
        size_t n = SequenceAt(text, i);
        if (n > 0) {
            i += n;
            continue;
        }
        if (bad++ == 0) first = i;
        ++i;
    }
    if (bad == 0) return {};
    return fmt::format("byte {} is 0x{:02x}; {} bad byte{}", first,
                       static_cast<unsigned char>(text[first]), bad, bad == 1 ? "" : "s");
}
