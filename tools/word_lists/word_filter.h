#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

/// Turns Debian's English word list into the game's word lists: one list per length from 2 to
/// 8 letters, lower-case ASCII words only.
namespace wordlists {

inline constexpr int MIN_LENGTH = 2;
inline constexpr int MAX_LENGTH = 8;
inline constexpr int LIST_COUNT = MAX_LENGTH - MIN_LENGTH + 1;

/// Words kept out of the game. Read from our committed filter files: one entry a line, '#'
/// starts a comment; an entry ending in '*' blocks every word that starts with it.
struct Filter {
    std::set<std::string> words;
    std::vector<std::string> prefixes;
    /// Entries with '?', which stands for any one letter.
    std::vector<std::string> patterns;

    void Parse(std::string_view text);
    bool Blocks(std::string_view word) const;
};

/// Why a dictionary entry is left out, or KEEP.
enum class Verdict { KEEP, LENGTH, NOT_LOWER_ASCII, NO_VOWEL, ROMAN_NUMERAL, BLOCKED };

/// Entries with capitals (proper nouns), apostrophes or letters outside a-z go; so do
/// abbreviations: entries without a vowel (y counts), Roman numerals and the entries of
/// `filter` (our abbreviation and offensive-word files).
Verdict Judge(std::string_view word, const Filter& filter);

/// True for a Roman numeral written in the usual shortest form (iv, xii, mcm...).
bool IsRomanNumeral(std::string_view word);

/// The lists for lengths 2 to 8 (index 0 two letters), each in dictionary order without
/// repeats.
std::array<std::vector<std::string>, LIST_COUNT> BuildLists(std::string_view dictionary,
                                                            const Filter& filter);

/// A list's file text: the words separated by line feeds, with no line feed after the last
/// word (a final line feed would read back as an empty word).
std::string FileText(const std::vector<std::string>& words);

}  // namespace wordlists
