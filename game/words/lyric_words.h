#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A word of a song's lyrics as the word games spell it: lower-case letters a to z, accents
/// folded to the base letter (é to e, ñ to n, ß to ss, ø to o, ł to l, æ to ae), the
/// punctuation around it dropped. Nothing when it holds anything else (digits, an apostrophe
/// inside, a letter of another script).
std::optional<std::string> SpellingOf(std::string_view word);

/// The distinct words of `lines` for each length from `shortest` to `longest` (entry k holds
/// the words of `shortest` + k letters), in the order they are first sung, common short words
/// ("the", "and", "you", ...) left out.
std::vector<std::vector<std::string>> LyricWordsByLength(const std::vector<std::string>& lines,
                                                         int shortest, int longest);
