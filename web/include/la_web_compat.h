// Included before every C++ file of the browser build: the few C++20 library pieces that
// emscripten's older standard library lacks and the game uses.
#pragma once

#ifdef __cplusplus
#include <version>
#endif
#if defined(__cplusplus) && defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <type_traits>

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

// Floats: the shortest text that reads back as the same value, and its reading.
inline to_chars_result to_chars(char* first, char* last, float value) {
    char buf[32];
    int n = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        n = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buf, nullptr) == value) break;
    }
    if (n < 0 || n > last - first) return {last, errc::value_too_large};
    return {std::copy(buf, buf + n, first), errc{}};
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    // As the standard one: no leading space or plus sign, and no hexadecimal ("0x1" is 0).
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
        return {first, errc::invalid_argument};
    std::string text(first, std::find_if(first, last, [](char c) { return c == 'x' || c == 'X'; }));
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc{}};
}

template <class T>
requires std::is_unbounded_array_v<T> unique_ptr<T> make_unique_for_overwrite(size_t n) {
    return unique_ptr<T>(new remove_extent_t<T>[n]);
}

namespace ranges {
struct FindFn {
    template <class Range, class T>
    constexpr auto operator()(Range&& range, const T& value) const {
        return std::find(std::begin(range), std::end(range), value);
    }
};
inline constexpr FindFn find{};
}  // namespace ranges

}  // namespace std
#endif
