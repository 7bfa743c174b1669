/*
 * Turns lyric lines into lists of words to spell. Each line is cut at spaces and tabs, and
 * SpellingOf trims each piece, decodes it and folds its accents, or refuses it as a whole. What
 * remains is filtered by commonness, length and earlier appearance, then filed by length.
 */
#include "game/words/lyric_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <set>

#include "game/words/utf8.h"

namespace {

// Words too common to be worth spelling.
constexpr std::array<std::string_view, 64> kCommon = {
    "a",    "an",  "and", "are",  "as",   "at",   "be",   "but",  "by",   "do",   "for",
    "from", "had", "has", "have", "he",   "her",  "him",  "his",  "i",    "if",   "in",
    "is",   "it",  "its", "me",   "my",   "no",   "not",  "of",   "oh",   "on",   "or",
    "our",  "she", "so",  "that", "the",  "them", "then", "they", "this", "to",   "up",
    "us",   "was", "we",  "were", "what", "when", "who",  "will", "with", "yeah", "you",
    "your", "la",  "na",  "ooh",  "ah",   "uh",   "just", "like", "can"};

// The base letters of the Latin-1 and Latin Extended-A letters, by code point from U+00C0;
// "" for a character that is not a letter.
std::string_view Fold(uint32_t cp) {
    // Sixteen code points a row. An entry can hold two letters, and the empty ones are the
    // multiplication and division signs: U+00D7 is index 23, the eighth entry of the second row.
    static constexpr std::string_view latin1[64] = {
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "ss",
        "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i",  "i",
        "d", "n", "o", "o", "o", "o", "o",  "",  "o", "u", "u", "u", "u", "y", "th", "y"};
    if (cp >= 0xC0 && cp <= 0xFF) return latin1[cp - 0xC0];
    // Latin Extended-A, one base letter a code point from U+0100 ('?': the two ligatures).
    static constexpr std::string_view extA =
        "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiii??jjkkklllllll"
        "lllnnnnnnnnnoooooo??rrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    if (cp >= 0x100 && cp <= 0x17F) {
        // The ligatures need two letters, so they are answered before the table, which holds one
        // character per code point. U+0142 is index 66 there and gives l.
        if (cp == 0x132 || cp == 0x133) return "ij";
        if (cp == 0x152 || cp == 0x153) return "oe";
        return extA.substr(cp - 0x100, 1);
    }
    return "";
}

bool Punctuation(char c) {
    return std::string_view(".,;:!?\"'()[]{}-").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> SpellingOf(std::string_view word) {
    // Trimming by bytes cannot split a character: the marks are ASCII, and the bytes of a
    // multi-byte UTF-8 character are all 0x80 or more.
    while (!word.empty() && Punctuation(word.front()))
        word.remove_prefix(1);
    while (!word.empty() && Punctuation(word.back()))
        word.remove_suffix(1);
    if (word.empty()) return std::nullopt;
    std::string out;
    // NextCodePoint moves i past what it read, so the loop has no step of its own.
    for (size_t i = 0; i < word.size();) {
        const std::optional<uint32_t> cp = NextCodePoint(word, i);
        if (!cp) return std::nullopt;
        if (*cp < 0x80) {
            if (!std::isalpha(static_cast<int>(*cp))) return std::nullopt;
            out += char(std::tolower(static_cast<int>(*cp)));
            continue;
        }
        const std::string_view base = Fold(*cp);
        if (base.empty()) return std::nullopt;
        out += base;
    }
    return out;
}

std::vector<std::vector<std::string>> LyricWordsByLength(const std::vector<std::string>& lines,
                                                         int shortest, int longest) {
    // Lengths 3 to 5 give three entries. A longest below shortest gives none, and then no word
    // passes the range test that guards the index.
    std::vector<std::vector<std::string>> byLength(size_t(std::max(0, longest - shortest + 1)));
    std::set<std::string> seen;
    for (const std::string& line : lines) {
        size_t at = 0;
        while (at < line.size()) {
            // Without a further separator the search gives npos, which min turns into the line's
            // end. Two separators in a row give an empty piece, which SpellingOf refuses.
            const size_t end = std::min(line.find_first_of(" \t", at), line.size());
            const std::optional<std::string> w =
                SpellingOf(std::string_view(line).substr(at, end - at));
            at = end + 1;
            if (!w || std::find(kCommon.begin(), kCommon.end(), *w) != kCommon.end()) continue;
            // Counted after folding, when each letter is one byte: "Straße" has become "strasse"
            // and counts as 7.
            const int n = int(w->size());
            // The insert both tests and records the word, so a repeat is skipped and the order of
            // first appearance is kept.
            if (n < shortest || n > longest || !seen.insert(*w).second) continue;
            byLength[size_t(n - shortest)].push_back(*w);
        }
    }
    return byLength;
}
