/*
 * Checks how lyric lines become words for the game: each word is reduced to plain lower-case
 * letters or refused, and the accepted ones are sorted into lists by length. The word table pairs
 * raw text with its spelling, and the second test feeds whole lines through.
 */
#include "game/words/lyric_words.h"

#include <gtest/gtest.h>

namespace {

TEST(LyricWords, SpellsLettersWithAccentsFoldedAndRefusesTheRest) {
    const struct {
        const char* word;
        const char* spelt;  // null: refused
    } cases[] = {
        {"Hello,", "hello"},
        {"\"caf\xC3\xA9!\"", "cafe"},
        {"se\xC3\xB1or", "senor"},
        {"\xC3\xBC\x62\x65r", "uber"},
        {"Stra\xC3\x9F\x65", "strasse"},
        {"\xC3\xB8re", "ore"},
        {"\xC5\x81\xC3\xB3\x64\xC5\xBA", "lodz"},
        {"\xC5\x93uvre", "oeuvre"},
        {"\xC3\x86ther", "aether"},
        {"don't", nullptr},
        {"r2d2", nullptr},
        {"\xD0\xBC\xD0\xB8\xD1\x80", nullptr},  // Cyrillic
        {"\xC3\x97", nullptr},                  // the multiplication sign
        {"bad\xC3", nullptr},                   // cut UTF-8
        {"...", nullptr},
    };
    // Punctuation around a word is dropped, but an apostrophe or digit inside it refuses the whole
    // word. Some letters fold to two, so a spelling can be longer than the word looks.
    for (const auto& c : cases) {
        const std::optional<std::string> s = SpellingOf(c.word);
        if (c.spelt) {
            EXPECT_EQ(s.value_or("(refused)"), c.spelt) << c.word;
        } else {
            EXPECT_FALSE(s) << c.word << " gave " << s.value_or("");
        }
    }
}

TEST(LyricWords, DistinctWordsByLengthWithoutTheCommonOnes) {
    const std::vector<std::string> lines = {"The river and the Rain,", "you and I by the river",
                                            "Caf\xC3\xA9 lights, caf\xC3\xA9 nights", ""};
    // The bounds are inclusive, so lengths 2 to 6 give five lists, and list i holds words of i + 2
    // letters.
    const auto byLength = LyricWordsByLength(lines, 2, 6);
    ASSERT_EQ(byLength.size(), 5u);
    EXPECT_TRUE(byLength[0].empty());  // "by", "i": common
    EXPECT_TRUE(byLength[1].empty());  // "the", "and", "you": common
    // Length is counted after folding, so the accented word has 4 letters. It occurs twice and is
    // listed once, after rain, which came first.
    EXPECT_EQ(byLength[2], (std::vector<std::string>{"rain", "cafe"}));
    EXPECT_EQ(byLength[3], (std::vector<std::string>{"river"}));
    EXPECT_EQ(byLength[4], (std::vector<std::string>{"lights", "nights"}));
}

}  // namespace
