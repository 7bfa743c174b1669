/*
 * Covers the way from a word list file to the word a player is given. TextManager splits a text
 * into entries, and RealWordGenerator picks a list by word length and joins pieces when no list
 * reaches far enough. The generator tests use made-up lists in which each list repeats its own
 * letter, so a word shows where it came from despite the random draw. The last test reads the
 * game's real lists and checks the lengths that the generator relies on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "game/words/random_word_generator.h"
#include "game/words/text_manager.h"
#include "game/words/word_generator.h"
#include "tests/game/core/game_fixture.h"

namespace {

// The caller owns the list and must keep it alive, as the generators are given plain pointers.
std::unique_ptr<TextManager> List(std::string text) {
    auto list = std::make_unique<TextManager>();
    list->fileAsset = TextAsset::FromText("list", std::move(text));
    return list;
}

// True for one letter of the upper-case alphabet, which marks a letter drawn singly and not taken
// from a lower-case list.
bool IsUpperVowelish(const std::string& s) {
    return s.size() == 1 && std::string("AEIORSU").find(s[0]) != std::string::npos;
}

using WordsTest = GameTest;

TEST_F(WordsTest, ListSplitsAtSpacesAndLineFeedsKeepingEmptyEntries) {
    auto list = List("AB  C\n");
    EXPECT_FALSE(list->constructed());
    // Each separator ends an entry: the gap between the two spaces gives one empty entry and the
    // final line feed another, four in all.
    EXPECT_EQ(list->GetWordList(), (std::vector<std::string>{"AB", "", "C", ""}));
    auto crlf = List("cat\r\ndog");
    EXPECT_EQ(crlf->GetWordList(), (std::vector<std::string>{"cat\r", "dog"}))
        << "one character longer than it looks";
    crlf->ConstructList();
    EXPECT_EQ(crlf->GetWordList().size(), 2u) << "building again replaces the list";
}

TEST_F(WordsTest, RandomWordBuildsTheListFirst) {
    // Nothing builds the list beforehand, so the first draw has to do it.
    auto list = List("one two three");
    std::set<std::string> drawn;
    for (int i = 0; i < 60; ++i)
        drawn.insert(list->GetRandomWord());
    EXPECT_TRUE(list->constructed());
    EXPECT_EQ(drawn, (std::set<std::string>{"one", "two", "three"}));

    EXPECT_EQ(List("")->GetRandomWord(), "") << "an empty file is one empty entry";
    TextManager unset;
    EXPECT_EQ(unset.GetRandomWord(), "");
    // The failed build leaves one empty entry and counts as done, which is why the calls above and
    // here report a single error.
    EXPECT_EQ(unset.GetWordList().size(), 1u);
    EXPECT_EQ(Log::ErrorCount(), 1) << "a list without its file is reported once";

    RandomWordGenerator words;
    EXPECT_EQ(words.GetRandomWord(), "");
    words.words = {"only"};
    EXPECT_EQ(words.GetRandomWord(), "only");
}

class GeneratorTest : public GameTest {
  protected:
    /// A generator over `count` lists; list k holds two words of k + 2 letters, made of the
    /// letter 'a' + k, so a word tells which list it came from.
    RealWordGenerator* NewGenerator(int count) {
        GameObject* o = GameObject::Create("Words");
        o->SetActive(false);
        gm = o->AddComponent<GameManager>();
        auto* gen = o->AddComponent<RealWordGenerator>();
        for (int k = 0; k < count; ++k) {
            // For k = 3 this is ddddd, five letters. Both entries of a list are the same word, so
            // the random choice within it does not matter.
            std::string word(size_t(k + 2), char('a' + k));
            lists.push_back(List(word + "\n" + word));
            gen->wordsList.push_back(lists.back().get());
        }
        gen->gm = gm;
        o->SetActive(true);
        // The generator prepares itself during this frame: maxLength is set and the lists are
        // built before a test uses them.
        Frames(1);
        return gen;
    }
    static int ListOf(const std::string& word) { return word.empty() ? -1 : word[0] - 'a'; }

    GameManager* gm = nullptr;
    // Owns the lists the generator points to, so a generator must not be asked for words after
    // they are cleared.
    std::vector<std::unique_ptr<TextManager>> lists;
};

TEST_F(GeneratorTest, WordLengthPicksTheListWithinBounds) {
    RealWordGenerator* gen = NewGenerator(7);
    EXPECT_EQ(gen->maxLength, 7);
    for (const auto& list : lists)
        EXPECT_TRUE(list->constructed());
    struct Case {
        int length;
        int list;
    };
    // The index is the length minus 2, held between 0 and the last list: 5 gives 3, 20 is cut to
    // 6, and 1 or less gives 0.
    for (Case c :
         {Case{2, 0}, Case{5, 3}, Case{8, 6}, Case{20, 6}, Case{1, 0}, Case{0, 0}, Case{-4, 0}}) {
        gm->currentWordLength = c.length;
        EXPECT_EQ(ListOf(gen->GenerateWord()), c.list) << c.length;
    }
}

TEST_F(GeneratorTest, WordsOfAGivenLength) {
    RealWordGenerator* gen = NewGenerator(7);
    EXPECT_EQ(gen->GenerateWord(5), "ddddd");
    EXPECT_EQ(gen->GenerateWord(7), "fffffff");
    EXPECT_EQ(gen->GenerateWord(0), "");
    EXPECT_EQ(gen->GenerateWord(-3), "");
    // No list holds words of one letter, so such a word is a single letter from the upper-case
    // alphabet.
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(IsUpperVowelish(gen->GenerateWord(1)));
}

// Longer than the lists go: a word of 4 to maxLength - 1 letters, then the rest composed the
// same way.
TEST_F(GeneratorTest, LongWordsAreComposedFromPieces) {
    RealWordGenerator* gen = NewGenerator(7);
    std::set<int> firstPieces;
    // The first piece has 4, 5 or 6 letters and leaves 7, 6 or 5, which one list can supply. Forty
    // seeds are enough to meet all three cases.
    for (uint32_t seed = 0; seed < 40; ++seed) {
        Random::InitState(seed);
        std::string word = gen->GenerateWord(11);
        ASSERT_EQ(word.size(), 11u) << word;
        // The letter gives the list and the list gives the length: a word starting with c comes
        // from list 2 and has 4 letters.
        const int piece = ListOf(word) + 2;
        firstPieces.insert(piece);
        EXPECT_EQ(word.substr(0, size_t(piece)), std::string(size_t(piece), word[0]));
        const std::string rest = word.substr(size_t(piece));
        EXPECT_EQ(rest, std::string(rest.size(), rest[0])) << "the rest is one list's word";
    }
    EXPECT_EQ(firstPieces, (std::set<int>{4, 5, 6}));

    // With four lists the piece is always 4 letters: 9 = 4 + 4 + one letter.
    lists.clear();
    RealWordGenerator* four = NewGenerator(4);
    // The 5 letters left after the first piece exceed maxLength, which is 4 here, so they are
    // split again although list 3 does hold words of 5 letters.
    std::string word = four->GenerateWord(9);
    ASSERT_EQ(word.size(), 9u);
    EXPECT_EQ(word.substr(0, 8), "cccccccc");
    EXPECT_TRUE(IsUpperVowelish(word.substr(8)));

    // Fewer lists than the composition expects still give words of the asked length.
    lists.clear();
    RealWordGenerator* two = NewGenerator(2);
    // The letters all come from the second list, whose words have 3 letters, and the length asked
    // for is still met.
    EXPECT_EQ(two->GenerateWord(6), "bbbbbb");
}

TEST_F(GeneratorTest, TheTwoAlphabetsStayDistinct) {
    RealWordGenerator* gen = NewGenerator(1);
    std::set<char> lower, upper;
    // With 26 equally likely letters, 400 draws miss one about four times in a million runs.
    for (int i = 0; i < 400; ++i) {
        lower.insert(gen->GetRandomLetter()[0]);
        upper.insert(gen->GetLetter()[0]);
    }
    EXPECT_EQ(lower.size(), 26u);
    for (char c : lower)
        EXPECT_TRUE(c >= 'a' && c <= 'z');
    EXPECT_EQ(upper, (std::set<char>{'A', 'E', 'I', 'O', 'R', 'S', 'U'}));
    // The plain generator has no lists and builds the whole word from the seven upper-case
    // letters.
    WordGenerator plain;
    std::string made = plain.GenerateWord(6);
    EXPECT_EQ(made.size(), 6u);
    EXPECT_EQ(made.find_first_not_of("AEIORSU"), std::string::npos);
}

TEST_F(WordsTest, TheGamesWordListsHoldWordsOfTheirLength) {
    for (int length = 2; length <= 8; ++length) {
        SCOPED_TRACE(length);
        auto list = std::make_unique<TextManager>();
        list->fileAsset = TextAsset::Load("words/" + std::to_string(length) + ".txt");
        ASSERT_TRUE(list->fileAsset.loaded);
        const std::vector<std::string>& words = list->GetWordList();
        // Two-letter words are scarcer, so that list may be shorter than the others.
        EXPECT_GE(words.size(), length >= 3 ? 100u : 40u);
        for (const std::string& w : words) {
            // Splitting keeps empty entries and carriage returns, so a blank line, a line feed at
            // the end or a Windows line ending in a file fails here.
            ASSERT_EQ(int(w.size()), length) << "\"" << w << "\"";
            ASSERT_EQ(w.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << w;
        }
    }
}

}  // namespace
