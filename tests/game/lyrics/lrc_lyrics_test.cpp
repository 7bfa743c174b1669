/*
 * Checks the reading of timed song texts and their conversion to a sheet with one line per bar.
 * ParseLrc turns a string into title, artist, lines sorted by time and a count of damaged lines,
 * and LrcSheet picks a line for each bar from that result. The song texts are string literals, so
 * no file is read.
 */
#include "game/lyrics/lrc_lyrics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LrcLyrics, ReadsTimesTagsWordsAndOffsetInAnyLineEnding) {
    // A hex escape runs on over every hex digit after it, so the a after \xB1 and the e after \x9f
    // are written as \x61 and \x65.
    const std::string file =
        "\xEF\xBB\xBF[ti:Caf\xC3\xA9 del Mar]\r\n"
        "[ar:Bj\xC3\xB6rk \xC3\x98stergaard]\r\n"
        "[al:ignored album]\r\n"
        "[offset:+500]\r\n"
        "\r\n"
        "[00:12.50][01:02.25]Se\xC3\xB1or, la ma\xC3\xB1\x61na\r\n"
        "[00:05.00]<00:05.00>Stra\xC3\x9f\x65 <00:05.80>und <00:06.40>Stadt\n"
        "[00:20]short stamp\n"
        "[00:21.125]three decimals\n"
        "[00:22:50]colon hundredths\n"
        "[00:01.00]\n";
    const LrcLyrics l = ParseLrc(file);
    EXPECT_EQ(l.title, "Caf\xC3\xA9 del Mar");
    EXPECT_EQ(l.artist, "Bj\xC3\xB6rk \xC3\x98stergaard");
    EXPECT_EQ(l.damagedLines, 0);
    // By time, the offset taken off (a positive offset shows the lines sooner).
    const struct {
        double seconds;
        const char* text;
    } expected[] = {
        {0.5, ""},
        {4.5, "Stra\xC3\x9f\x65 und Stadt"},
        {12.0, "Se\xC3\xB1or, la ma\xC3\xB1\x61na"},
        {19.5, "short stamp"},
        {20.625, "three decimals"},
        {22.0, "colon hundredths"},
        {61.75, "Se\xC3\xB1or, la ma\xC3\xB1\x61na"},
    };
    // The offset is 0.5 s, so 12.50 becomes 12.0, and the same line's second stamp, 62.25, becomes
    // 61.75.
    ASSERT_EQ(l.lines.size(), std::size(expected));
    for (size_t i = 0; i < l.lines.size(); ++i) {
        EXPECT_NEAR(l.lines[i].seconds, expected[i].seconds, 1e-9) << i;
        EXPECT_EQ(l.lines[i].text, expected[i].text) << i;
    }
    const auto& words = l.lines[1].words;
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].text, "Stra\xC3\x9f\x65");
    EXPECT_NEAR(words[1].seconds, 5.3, 1e-9);
    EXPECT_EQ(words[2].text, "Stadt");
    EXPECT_EQ(l.lines[2].words.size(), 3u);
    EXPECT_LT(l.lines[2].words[0].seconds, 0);  // no time of its own
}

TEST(LrcLyrics, SkipsDamagedLinesAndCountsThem) {
    const std::string file =
        "[00:01.00]good one\n"
        "no timestamp at all\n"
        "[00:61.00]sixty-one seconds\n"
        "[0a:1b.cc]letters\n"
        "[00:02.00 unclosed\n"
        "[00:03.00]bad \xC3\x28 utf-8\n"
        "[offset:soon]\n"
        "[00:04.00]good two\n";
    const LrcLyrics l = ParseLrc(file);
    // A tag with an unreadable value counts as damaged too, as does the byte C3 without a
    // continuation byte after it.
    EXPECT_EQ(l.damagedLines, 6);
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0].text, "good one");
    EXPECT_EQ(l.lines[1].text, "good two");
    EXPECT_EQ(ParseLrc("").lines.size(), 0u);
}

// One sheet line per bar: the line sung in the middle of the bar, held until the next.
TEST(LrcLyrics, SheetHasTheLineOfEachBar) {
    // The bar middles are 1, 3, 5, 7, 9 and 11 s, and the shifted lines start at 1.5, 5.5, 6 and
    // 9.5 s. The first bar is therefore empty, and "two" falls between two middles and is left
    // out.
    const LrcLyrics l = ParseLrc("[00:01.00]one\n[00:05.00]two\n[00:05.50]three\n[00:09.00]four\n");
    // Two-second bars, the song's copy starting 0.5 s later than the file's times say.
    EXPECT_EQ(LrcSheet(l, 2.0, 6, 0.5), "\none\none\nthree\nthree\nfour");
    EXPECT_EQ(LrcSheet(LrcLyrics{}, 2.0, 2, 0), "\n");
}

}  // namespace
