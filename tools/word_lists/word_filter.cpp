/*
 * Sorts dictionary lines into one word list per length, leaving out what the rules or the filter
 * reject. Filter::Parse must have run on the filter texts before BuildLists, which splits the
 * dictionary with ForEachLine, trims each line and asks Judge about it. Judge applies its own
 * tests first and turns to Filter::Blocks last. FileText then joins one finished list into the
 * text of its file.
 */
#include "tools/word_lists/word_filter.h"

#include <algorithm>

namespace wordlists {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The carriage return is stripped only at the end, where files with CRLF line ends leave one.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Calls `f` for each line without its line feed. Text that ends in a line feed gives one more,
// empty line: "a\nb\n" yields "a", "b" and "". Callers must cope with that: Parse skips empty
// lines, and Judge rejects them by length.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        f(text.substr(start, end - start));
        start = end + 1;
    }
}

int RomanValue(char c) {
    switch (c) {
        case 'i':
            return 1;
        case 'v':
            return 5;
        case 'x':
            return 10;
        case 'l':
            return 50;
        case 'c':
            return 100;
        case 'd':
            return 500;
        case 'm':
            return 1000;
        default:
            return 0;
    }
}

// Takes the largest part that still fits, again and again. The table must stay in falling order
// with the subtractive pairs in between: 1994 gives m, cm, xc, iv, while without "cm" the 900
// would come out as "dcccc".
std::string ToRoman(int value) {
    static constexpr std::array<std::pair<int, const char*>, 13> PARTS{{{1000, "m"},
                                                                        {900, "cm"},
                                                                        {500, "d"},
                                                                        {400, "cd"},
                                                                        {100, "c"},
                                                                        {90, "xc"},
                                                                        {50, "l"},
                                                                        {40, "xl"},
                                                                        {10, "x"},
                                                                        {9, "ix"},
                                                                        {5, "v"},
                                                                        {4, "iv"},
                                                                        {1, "i"}}};
    std::string out;
    for (auto [v, s] : PARTS)
        while (value >= v)
            out += s, value -= v;
    return out;
}

}  // namespace

void Filter::Parse(std::string_view text) {
    ForEachLine(text, [&](std::string_view line) {
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) return;
        // The ending decides the kind of entry, and the star itself is not stored. A lone "*"
        // leaves an empty prefix, which blocks every word.
        if (line.back() == '*')
            prefixes.emplace_back(line.substr(0, line.size() - 1));
        else if (line.find('?') != std::string_view::npos)
            patterns.emplace_back(line);
        else
            words.emplace(line);
    });
}

// Tries the exact words first, then the patterns, then the prefixes. A pattern must match the
// whole word: "b?t" blocks "bat" but not "boat". Letters are compared as they stand, with no
// change of case.
bool Filter::Blocks(std::string_view word) const {
    if (words.count(std::string(word))) return true;
    auto fits = [&](const std::string& pattern) {
        if (pattern.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (pattern[i] != '?' && pattern[i] != word[i]) return false;
        return true;
    };
    if (std::any_of(patterns.begin(), patterns.end(), fits)) return true;
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& p) { return word.starts_with(p); });
}

bool IsRomanNumeral(std::string_view word) {
    if (word.empty()) return false;
    int total = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        int v = RomanValue(word[i]);
        if (v == 0) return false;
        int next = i + 1 < word.size() ? RomanValue(word[i + 1]) : 0;
        // A smaller value before a larger one is subtracted: "mix" is 1000 - 1 + 10 = 1009.
        total += v < next ? -v : v;
    }
    // The sum alone would accept odd spellings: "iix" adds up to 10, but 10 is written "x", so the
    // comparison rejects it. The upper limit keeps out "mmmm", which ToRoman would spell the same
    // way.
    return total > 0 && total < 4000 && ToRoman(total) == word;
}

// The first test that fails gives the verdict, so the order decides which reason is reported.
// Numerals without an "i", such as "xl", already leave as NO_VOWEL.
Verdict Judge(std::string_view word, const Filter& filter) {
    if (word.size() < size_t(MIN_LENGTH) || word.size() > size_t(MAX_LENGTH))
        return Verdict::LENGTH;
    if (!std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        return Verdict::NOT_LOWER_ASCII;
    if (word.find_first_of("aeiouy") == std::string_view::npos) return Verdict::NO_VOWEL;
    // A few real words happen to spell a numeral; the abbreviation file cannot bring words
    // back, so they are named here.
    static const std::set<std::string_view> REAL_WORDS{"mix", "mi", "xi"};
    // The exception covers only this test; a filter entry can still block "mix".
    if (IsRomanNumeral(word) && !REAL_WORDS.count(word)) return Verdict::ROMAN_NUMERAL;
    if (filter.Blocks(word)) return Verdict::BLOCKED;
    return Verdict::KEEP;
}

std::array<std::vector<std::string>, LIST_COUNT> BuildLists(std::string_view dictionary,
                                                            const Filter& filter) {
    std::array<std::set<std::string>, LIST_COUNT> sets;
    ForEachLine(dictionary, [&](std::string_view line) {
        line = Trim(line);
        // The index is in range only because KEEP guarantees a length from MIN_LENGTH to
        // MAX_LENGTH. The set sorts the words and drops repeats, whatever the order of the input.
        if (Judge(line, filter) == Verdict::KEEP) sets[line.size() - MIN_LENGTH].emplace(line);
    });
    std::array<std::vector<std::string>, LIST_COUNT> lists;
    for (size_t i = 0; i < sets.size(); ++i)
        lists[i].assign(sets[i].begin(), sets[i].end());
    return lists;
}

std::string FileText(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) {
        // Empty output marks the first word, which works because the listed words are never empty.
        // An empty list gives an empty text.
        if (!out.empty()) out += '\n';
        out += w;
    }
    return out;
}

}  // namespace wordlists
