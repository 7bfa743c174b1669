/*
 * Tests the word filter twice over, with a small rule text written inline and with the rule files
 * of the source tree. The committed word lists are then rebuilt from a dictionary through that
 * second filter and compared byte for byte, so a rule change that alters a list needs the list
 * regenerated with it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tools/word_lists/word_filter.h"

namespace {

using wordlists::Verdict;

// A file that cannot be opened gives an empty string, not an error; the dictionary test relies on
// this to skip itself.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Source(const std::string& relative) {
    return std::string(LA_SOURCE_ROOT) + "/" + relative;
}

wordlists::Filter CommittedFilter() {
    wordlists::Filter f;
    f.Parse(ReadFile(Source("tools/word_lists/abbreviations.txt")));
    f.Parse(ReadFile(Source("tools/word_lists/blocklist.txt")));
    return f;
}

TEST(WordLists, JudgesEntries) {
    wordlists::Filter f;
    // A star makes a prefix rule and a plain entry matches the whole word: shitty is blocked
    // below, while ashit stays. The indent, the trailing comment and the carriage return must not
    // become part of the rule.
    f.Parse("# comment\netc\n  shit*  # a prefix\r\n\n");
    struct Case {
        const char* word;
        Verdict verdict;
    };
    // mix and civil consist of numeral letters too, yet stay, unlike xiv; y counts as the vowel of
    // myth.
    const Case cases[] = {
        {"cat", Verdict::KEEP},
        {"a", Verdict::LENGTH},
        {"elephants", Verdict::LENGTH},
        {"Paris", Verdict::NOT_LOWER_ASCII},
        {"don't", Verdict::NOT_LOWER_ASCII},
        {"caf\xc3\xa9", Verdict::NOT_LOWER_ASCII},
        {"brr", Verdict::NO_VOWEL},
        {"myth", Verdict::KEEP},
        {"xiv", Verdict::ROMAN_NUMERAL},
        {"mix", Verdict::KEEP},
        {"civil", Verdict::KEEP},
        {"etc", Verdict::BLOCKED},
        {"shitty", Verdict::BLOCKED},
        {"ashit", Verdict::KEEP},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wordlists::Judge(c.word, f), c.verdict) << c.word;
}

TEST(WordLists, CommittedFilterKeepsWordsThatOnlyContainABlockedOne) {
    wordlists::Filter f = CommittedFilter();
    for (const char* word : {"class", "cocktail", "scrap", "grape", "heroine", "farther"})
        EXPECT_EQ(wordlists::Judge(word, f), Verdict::KEEP) << word;
    for (const char* word : {"fucking", "bitches", "approx", "etc", "govt"})
        EXPECT_EQ(wordlists::Judge(word, f), Verdict::BLOCKED) << word;
}

TEST(WordLists, ListFileHasNoFinalLineFeed) {
    EXPECT_EQ(wordlists::FileText({"ab", "cd"}), "ab\ncd");
    EXPECT_EQ(wordlists::FileText({}), "");
}

// The committed lists are exactly what the tool makes from the dictionary package.
TEST(WordLists, CommittedListsMatchTheToolOutput) {
    std::string dictionary = ReadFile(LA_DICTIONARY);
    if (dictionary.empty()) GTEST_SKIP() << "wamerican is not installed";
    auto lists = wordlists::BuildLists(dictionary, CommittedFilter());
    // Entry i holds the words of MIN_LENGTH + i letters, and its file is named after that length.
    for (size_t i = 0; i < lists.size(); ++i) {
        int length = int(i) + wordlists::MIN_LENGTH;
        SCOPED_TRACE(length);
        EXPECT_EQ(ReadFile(Source("assets/words/" + std::to_string(length) + ".txt")),
                  wordlists::FileText(lists[i]));
        if (length >= 3) {
            EXPECT_GE(lists[i].size(), 100u);
        }
        for (const std::string& w : lists[i])
            ASSERT_EQ(int(w.size()), length) << w;
    }
}

}  // namespace
