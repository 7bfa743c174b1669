#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

/// The code point of `s` that starts at byte `i`, and `i` moved past it; nothing (and `i` left
/// where it was) for bytes that are not well-formed UTF-8 there, over-long lead bytes included.
/// `i` must be inside `s`.
std::optional<uint32_t> NextCodePoint(std::string_view s, size_t& i);

/// Whether the whole of `s` is well-formed UTF-8.
bool ValidUtf8(std::string_view s);
