/*
 * Feeds damaged and sound content lists to their readers and checks both what is kept and what is
 * logged. Song lines go through ParseSongList, words through content::FitWords and whole files
 * through TextAsset::Load. In each case a bad input may add one warning at most, however many
 * faults it holds. The log is shared by the whole program, so tests clear it between inputs whose
 * warnings they count separately.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/song_list.h"
#include "content/word_fit.h"
#include "engine/core/log.h"
#include "engine/platform/assets.h"
#include "engine/platform/files.h"
#include "game/words/text_asset.h"

namespace {

class AssetListsTest : public ::testing::Test {
  protected:
    // GoogleTest builds the fixture anew for each test, so the warning counts below start from an
    // empty log.
    AssetListsTest() {
        Log::SetEcho(false, false);
        Log::Clear();
    }
    // Accepts every id, so that no line is refused for want of a song file.
    static bool AnyAudio(const std::string&) { return true; }
};

TEST_F(AssetListsTest, GoodSongListLinesAreRead) {
    // The empty line between the two songs is skipped without a warning, and the last line needs
    // no newline.
    auto songs = ParseSongList("lantern_road\t96\t48\tLantern Road\r\n\nglass-2\t120.5\t1\tGlass",
                               "songs.txt", AnyAudio);
    ASSERT_EQ(songs.size(), 2u);
    EXPECT_EQ(songs[0].id, "lantern_road");
    EXPECT_FLOAT_EQ(songs[0].tempo, 96);
    EXPECT_EQ(songs[0].title, "Lantern Road") << "a carriage return is no part of the title";
    EXPECT_EQ(songs[1].id, "glass-2");
    EXPECT_FLOAT_EQ(songs[1].tempo, 120.5f);
    EXPECT_EQ(Log::WarningCount(), 0);
}

// Each bad line is refused; the file as a whole gives one line that names it, says what was
// wrong first and counts the rest.
TEST_F(AssetListsTest, ADamagedSongListGivesOneLineNamingTheFile) {
    struct Case {
        std::string line;
        const char* fault;
    } const cases[] = {
        {"only\tthree\tfields", "has not the four fields"},
        {"../../etc/passwd\t96\t4\tTitle", "has an id that is not a plain name"},
        {"a\tinf\t4\tTitle", "has a tempo that is no number"},
        {"a\t96x\t4\tTitle", "has a tempo that is no number"},
        {"a\t0\t4\tTitle", "has a tempo that is no number"},
        {"a\t96\t-1\tTitle", "has bars that are no whole number"},
        {"a\t96\t4\t", "has an empty title"},
        {"a\t96\t4\tTi\x01tle", "has an empty title or control characters"},
        {"good\t96\t4\tAgain", "repeats an id"},
        {"nosong\t96\t4\tTitle", "names a song whose file is missing"},
    };
    // Refuses one id only, so the other cases fail for their own fault and not for missing audio.
    auto hasAudio = [](const std::string& id) { return id != "nosong"; };
    for (const Case& c : cases) {
        Log::Clear();
        auto songs =
            ParseSongList("good\t96\t4\tGood\n" + c.line + "\n" + c.line, "x/songs.txt", hasAudio);
        EXPECT_EQ(songs.size(), 1u) << c.line;
        EXPECT_EQ(Log::WarningCount(), 1) << c.line;
        EXPECT_TRUE(Log::Contains(std::string("x/songs.txt: line 2 ") + c.fault))
            << c.line << Log::Lines().back().text;
        EXPECT_TRUE(Log::Contains("2 lines of 3 refused")) << c.line;
    }
    // Random bytes: still one line.
    std::string noise;
    // The bytes are the same on every run. 7919 and 251 share no factor, so each 251 steps pass
    // through all values from 0 to 250, tab and newline included, which breaks the noise into
    // about eighty lines.
    for (int i = 0; i < 20000; ++i)
        noise.push_back(static_cast<char>((i * 7919) % 251));
    Log::Clear();
    EXPECT_TRUE(ParseSongList(noise, "x/songs.txt", hasAudio).empty());
    EXPECT_EQ(Log::WarningCount(), 1);
}

TEST_F(AssetListsTest, WordsLongerThanTheScreenShowsAreRefusedWithOneLine) {
    std::vector<std::string> words = {"cat", std::string(100000, 'a'), "dog",
                                      std::string(content::kLongestWord, 'b'),
                                      std::string(content::kLongestWord + 1, 'c')};
    // Letters, not bytes: "é" is two bytes and one letter.
    std::string accents;
    for (size_t i = 0; i < content::kLongestWord; ++i)
        accents += "\xc3\xa9";
    words.push_back(accents);
    auto kept = content::FitWords(words, "words/3.txt");
    // Entries 2 and 5, counted from 1, are too long. The 14 b's sit exactly on the limit and stay,
    // as do the accents with 28 bytes but 14 letters; the order is unchanged.
    EXPECT_EQ(kept, (std::vector<std::string>{"cat", "dog", words[3], accents}));
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_TRUE(Log::Contains("words/3.txt: entry 2 is longer than 14 letters; 2 words of 6"));
    Log::Clear();
    EXPECT_EQ(content::FitWords({"a", "b"}, "words/2.txt").size(), 2u);
    EXPECT_EQ(Log::WarningCount(), 0);
    // A file that is no plain text has said so already: its long runs go without a second line.
    EXPECT_TRUE(content::FitWords({std::string(100, '\x01')}, "words/4.txt", true).empty());
    // The last argument silences the warning only; the long word is still refused.
    EXPECT_EQ(Log::WarningCount(), 0);
}

// A word list or lyric sheet that is no plain text says so once, naming the file, and is read
// all the same (the games keep what they can use).
TEST_F(AssetListsTest, ATextAssetThatIsNoTextGivesOneLine) {
    // The asset folders are global, so they are remembered here and put back at the end; otherwise
    // later tests would look in a deleted folder. The ASSERTs that can leave the test early all
    // come before SetFolders.
    const std::string committed = Assets::committedFolder();
    const std::string generated = Assets::generatedFolder();
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("la_assets_" + std::to_string(::getpid())))
            .string();
    ASSERT_TRUE(Files::CreateFolder(dir + "/lyrics"));
    ASSERT_TRUE(Files::WriteAtomic(dir + "/lyrics/good.txt", "a line\nanother \xc3\xa9\n"));
    // The length is given because the text holds zero bytes, at which a plain literal would be
    // cut. 0x89 and the two zeros are the 3 bad bytes expected below.
    ASSERT_TRUE(Files::WriteAtomic(dir + "/lyrics/bad.txt", std::string("\x89PNG\0\0", 6)));
    Assets::SetFolders(dir, dir + "/none");
    TextAsset good = TextAsset::Load("lyrics/good.txt");
    EXPECT_TRUE(good.loaded && !good.damaged);
    EXPECT_EQ(Log::WarningCount(), 0);
    TextAsset bad = TextAsset::Load("lyrics/bad.txt");
    EXPECT_TRUE(bad.loaded && bad.damaged);
    EXPECT_EQ(Log::WarningCount(), 1);
    EXPECT_TRUE(Log::Contains("lyrics/bad.txt\" is not plain text (byte 0 is 0x89; 3 bad bytes)"));
    Assets::SetFolders(committed, generated);
    std::filesystem::remove_all(dir);
}

}  // namespace
