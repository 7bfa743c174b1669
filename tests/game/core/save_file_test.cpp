/*
 * Pins the save format down to the byte, then checks how the saved fields fare with damaged files,
 * failed writes and scene changes. The format tests assemble streams from small helpers, so a
 * mistake that Encode and Decode share can't hide, and offsets for damage are worked out from the
 * same pieces. The tests on the data folder go through the static GameData fields; these outlive a
 * scene, so a test resets or overwrites them before a load that is meant to prove something.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/files.h"
#include "game/core/game_data.h"
#include "game/core/user_data.h"
#include "tests/engine/platform/child_process.h"
#include "tests/game/core/game_fixture.h"

namespace fs = std::filesystem;

namespace {

// The stream is spelt out here byte by byte, independently of the encoder.
std::string I32(int32_t v) {
    // Least significant byte first. Shifting the unsigned value gives negative numbers their two's
    // complement bytes: 300 becomes 2C 01 00 00 and -1 becomes FF FF FF FF.
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return s;
}
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}
// Puts the length in bytes, not characters, before the text, seven bits at a time from the low
// end, with the top bit set while more follow. For 200 bytes the loop writes 72 | 0x80 = C8 and
// leaves n = 1, so the prefix is C8 01. Below 128 it is a single byte.
std::string Lps(const std::string& text) {
    std::string s;
    size_t n = text.size();
    while (n >= 0x80) {
        s.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    s.push_back(static_cast<char>(n));
    return s + text;
}

const std::string kLibrary(UserDataFormat::kLibraryName);

// The header takes 17 bytes, with the root object id at offset 1 and the version at offset 9,
// where tests below patch them. The library record after it has id 2, which the class record
// repeats at its end.
std::string HeaderAndLibrary() {
    return B({0}) + I32(1) + I32(-1) + I32(1) + I32(0) + B({12}) + I32(2) + Lps(kLibrary);
}

// After the seven names come seven type bytes, then a second code for the six members other than
// boughtItems: 8 for an int, 1 for a bool. The size is 1 + 4 + 9 + 4 + 72 (names) + 7 + 6 + 4 =
// 107 bytes. The names and both code lists follow the same member order and have to change
// together.
std::string UserDataClass() {
    return B({5}) + I32(1) + Lps("UserData") + I32(7) + Lps("highScore") + Lps("highScoreHard") +
           Lps("adsCounter") + Lps("songModeOn") + Lps("songNum") + Lps("boughtItems") +
           Lps("adsOn") + B({0, 0, 0, 0, 0, 6, 0}) + B({8, 8, 8, 1, 8, 1}) + I32(2);
}

// The numbers differ from one another and the two flags are opposite, so swapped members show up.
// boughtItems stays absent.
UserData Sample() {
    UserData d;
    d.highScore = 42;
    d.highScoreHard = 7;
    d.adsCounter = 26;
    d.songModeOn = false;
    d.songNum = 3;
    d.adsOn = true;
    return d;
}

}  // namespace

TEST(SaveFormat, ByteExactWithoutBoughtItems) {
    std::string expected = HeaderAndLibrary() + UserDataClass() + I32(42) + I32(7) + I32(26) +
                           B({0}) + I32(3) + B({10}) + B({1}) + B({11});
    std::string bytes = UserDataFormat::Encode(Sample());
    EXPECT_EQ(bytes, expected);
    // 149 is 22 bytes of header and library record without the library's name, 107 of class
    // description and 20 of values: four ints, two flags, the marker for absent items and the end
    // marker.
    EXPECT_EQ(bytes.size(), 149 + Lps(kLibrary).size());
}

TEST(SaveFormat, ByteExactWithBoughtItems) {
    UserData d = Sample();
    // Gaps of one, two and 300 absent entries need three encodings: marker 10 alone, marker 13
    // with a one-byte count, and marker 14 with a four-byte count, since 300 doesn't fit in a
    // byte. The total is 5 + 1 + 300 + 1 = 307 entries.
    d.boughtItems =
        UserData::StringArray{"noads", std::nullopt, "coins100", std::nullopt, std::nullopt};
    d.boughtItems->push_back("y");
    d.boughtItems->insert(d.boughtItems->end(), 300, std::nullopt);
    d.boughtItems->push_back("x");
    // Among the members stands only a reference (9) to id 3; the array itself follows the last
    // member, adsOn. The four strings take ids 4 to 7 in writing order, and absent entries take
    // none.
    std::string expected = HeaderAndLibrary() + UserDataClass() + I32(42) + I32(7) + I32(26) +
                           B({0}) + I32(3) + B({9}) + I32(3) + B({1}) +
                           // the array: id 3, 307 entries, strings numbered on from 4
                           B({17}) + I32(3) + I32(307) + B({6}) + I32(4) + Lps("noads") + B({10}) +
                           B({6}) + I32(5) + Lps("coins100") + B({13, 2}) + B({6}) + I32(6) +
                           Lps("y") + B({14}) + I32(300) + B({6}) + I32(7) + Lps("x") + B({11});
    EXPECT_EQ(UserDataFormat::Encode(d), expected);
}

TEST(SaveFormat, RoundTripKeepsEveryMember) {
    UserData absent = Sample();
    UserData empty = Sample();
    // An empty list is a different value from an absent one, and the round trip has to keep them
    // apart.
    empty.boughtItems = UserData::StringArray{};
    UserData full = Sample();
    full.highScore = INT32_MIN;
    full.songNum = INT32_MAX;
    // The 200-byte string needs a two-byte length prefix, and the last entry has characters of
    // more than one byte.
    full.boughtItems = UserData::StringArray{"a", std::nullopt, std::string(200, 'z'), "ü€"};
    for (const UserData& d : {absent, empty, full}) {
        std::optional<UserData> back = UserDataFormat::Decode(UserDataFormat::Encode(d));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, d);
    }
}

TEST(SaveFormat, ReadsOtherWellFormedStreamsByMemberName) {
    // Members in another order, an extra member of each kind, other ids, an untyped class
    // record, a second library, the array written inline, and entries that reference a string
    // or come as a null run.
    std::string untyped = B({0}) + I32(9) + I32(-1) + I32(1) + I32(0) + B({12}) + I32(5) +
                          Lps("Other") + B({3}) + I32(9) + Lps("UserData") + I32(9) + Lps("adsOn") +
                          Lps("extraText") + Lps("boughtItems") + Lps("songNum") +
                          Lps("highScoreHard") + Lps("extraLong") + Lps("songModeOn") +
                          Lps("adsCounter") + Lps("highScore") + I32(5) +
                          // values, each a record of its own
                          B({8, 1, 0}) + B({6}) + I32(20) + Lps("shared") + B({17}) + I32(21) +
                          I32(4) + B({9}) + I32(20) + B({13, 2}) + B({6}) + I32(22) + Lps("b") +
                          B({8, 8}) + I32(4) + B({8, 8}) + I32(5) + B({8, 9}) + I32(0) + I32(0) +
                          B({8, 1, 1}) + B({8, 8}) + I32(6) + B({8, 8}) + I32(7) +
                          // trailing records after the root
                          B({12}) + I32(6) + Lps("More") + B({6}) + I32(30) + Lps("unused") +
                          B({15}) + I32(31) + I32(3) + B({7}) + I32(0) + B({1, 0}) + B({11});
    std::string error;
    std::optional<UserData> d = UserDataFormat::Decode(untyped, &error);
    ASSERT_TRUE(d.has_value()) << error;
    // The stream gives songNum, highScoreHard, adsCounter and highScore as 4, 5, 6 and 7 in that
    // order, so a decoder that went by position would mix them up.
    EXPECT_EQ(d->highScore, 7);
    EXPECT_EQ(d->highScoreHard, 5);
    EXPECT_EQ(d->adsCounter, 6);
    EXPECT_EQ(d->songNum, 4);
    EXPECT_TRUE(d->songModeOn);
    EXPECT_FALSE(d->adsOn);
    ASSERT_TRUE(d->boughtItems.has_value());
    // The first entry refers to id 20, the string held by the unknown member extraText. A reader
    // that skips such a member still has to remember its string.
    EXPECT_EQ(*d->boughtItems, (UserData::StringArray{"shared", std::nullopt, std::nullopt, "b"}));

    // A second object sharing the class's metadata can be the root.
    std::string second = HeaderAndLibrary();
    second.replace(1, 4, I32(8));  // root id 8
    // Object 1 is written in full with highScore 1. Object 8 gives only its id, the id of the
    // object whose class it shares, and its values, so reading 99 shows that the root id was
    // followed and not the first object taken.
    second += UserDataClass() + I32(1) + I32(1) + I32(1) + B({1}) + I32(1) + B({10}) + B({1}) +
              B({1}) + I32(8) + I32(1) + I32(99) + I32(0) + I32(0) + B({0}) + I32(0) + B({10}) +
              B({0}) + B({11});
    d = UserDataFormat::Decode(second, &error);
    ASSERT_TRUE(d.has_value()) << error;
    EXPECT_EQ(d->highScore, 99);
    EXPECT_FALSE(d->boughtItems.has_value());
}

TEST(SaveFormat, DamagedStreamsAreRefused) {
    UserData d = Sample();
    d.boughtItems = UserData::StringArray{"one", "two"};
    const std::string good = UserDataFormat::Encode(d);
    // Covers every proper prefix, from the empty one to the one that lacks just the end marker.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(UserDataFormat::Decode(good.substr(0, n)).has_value()) << "cut at " << n;

    // `good` with `count` bytes at `at` replaced (by default as many as the replacement has).
    auto with = [&](size_t at, const std::string& replacement, size_t count = std::string::npos) {
        // Works on a copy, so a case differs from the good stream in one place. When count and
        // replacement size differ, the bytes after it move but keep their values.
        std::string s = good;
        s.replace(at, count == std::string::npos ? replacement.size() : count, replacement);
        return s;
    };
    // That is 1 + 4 + 4, as "one" carries its own length byte.
    const size_t firstEntry = 9;  // record, id and "one"
    const size_t classAt = HeaderAndLibrary().size();
    const size_t valuesAt = classAt + UserDataClass().size();
    // Three ints, a flag and an int fill 17 bytes, so the array reference has its marker at 17 and
    // its id at 18; adsOn at 22 ends the 23 bytes. Within the array record the id is at 1, the
    // length at 5 and the first entry at 9, with that entry's id at 10.
    const size_t arrayAt = valuesAt + 19 + 4;
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string otherRoot = good;
    // The new name is as long as UserData, so the length byte stays right and only the name is
    // wrong.
    otherRoot.replace(classAt + 6, 8, "UserDat_");
    std::string wrongType = good;
    // The offset skips record byte and id (5), class name (9), member count (4), names (72) and
    // type bytes (7), and lands on the second code of the first member.
    wrongType[classAt + 5 + 9 + 4 + 72 + 7] = 15;  // highScore as an unsigned number
    // The array has id 3 and its strings 4 and 5, so a reference to 4 finds a string, and giving
    // the first string id 3 repeats the array's own. The length FF FF FF FF 07 reads as
    // 2147483647, far past the end, while 8F as fifth byte has its top bit set and so announces a
    // sixth.
    const Case cases[] = {
        {"empty", ""},
        {"no header", with(0, B({12}))},
        {"version 2", with(9, I32(2))},
        {"another root class", otherRoot},
        {"root id names nothing", with(1, I32(77))},
        {"member type changed", wrongType},
        {"bad member type", with(classAt + 5 + 9 + 4 + 72, B({9}))},
        {"bad primitive type", with(classAt + 5 + 9 + 4 + 72 + 7, B({4}))},
        {"unknown record type", with(valuesAt + 18 + 4 + 1, B({99}))},
        {"method call record", with(classAt, B({21}))},
        {"array reference to a string", with(valuesAt + 18, I32(4))},
        {"array entry is a number", with(arrayAt + 9, B({8, 8}) + I32(1), firstEntry)},
        {"reference to nothing", with(arrayAt + 9, B({9}) + I32(55), firstEntry)},
        {"duplicate object id", with(arrayAt + 10, I32(3))},
        {"null run past the end", with(arrayAt + 9, B({13, 9}), firstEntry)},
        {"string length beyond the end", with(classAt + 5, B({0xFF, 0xFF, 0xFF, 0xFF, 0x07}))},
        {"string length over five bytes", with(classAt + 5, B({0xFF, 0xFF, 0xFF, 0xFF, 0x8F}))},
        {"huge member count", with(classAt + 5 + 9, I32(INT32_MAX))},
        {"negative member count", with(classAt + 5 + 9, I32(-1))},
        {"negative array length", with(arrayAt + 5, I32(-2))},
        {"no message end", good.substr(0, good.size() - 1) + B({1})},
    };
    // A refusal without a reason in `error` fails the case too.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(UserDataFormat::Decode(c.bytes, &error).has_value()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(SaveFormat, HostileStreamsStayCheap) {
    // A full class record whose boughtItems refers to array 3, so the next two streams only have
    // to add that array.
    const std::string head = HeaderAndLibrary() + UserDataClass() + I32(1) + I32(1) + I32(1) +
                             B({1}) + I32(1) + B({9}) + I32(3) + B({1});
    // Two billion absent entries in five bytes: refused, not expanded.
    std::string nulls =
        head + B({17}) + I32(3) + I32(INT32_MAX) + B({14}) + I32(INT32_MAX) + B({11});
    EXPECT_FALSE(UserDataFormat::Decode(nulls).has_value());
    // One long string referenced many times.
    std::string repeated =
        head + B({17}) + I32(3) + I32(60000) + B({6}) + I32(4) + Lps(std::string(100000, 'q'));
    // The 59,999 references take 5 bytes each, so about 400 KB of stream stands for 60,000 strings
    // of 100,000 bytes, or 6 GB once copied out. Counting only the bytes read would not catch
    // this.
    for (int i = 1; i < 60000; ++i)
        repeated += B({9}) + I32(4);
    repeated += B({11});
    EXPECT_FALSE(UserDataFormat::Decode(repeated).has_value());
    // Objects nested inside each other, deeper than any real file.
    std::string deep = HeaderAndLibrary();
    // Each record opens a container of one value, and the next record is that value, which makes
    // 5,000 levels. A reader that calls itself for each level would use up stack in step with the
    // input.
    for (int i = 0; i < 5000; ++i)
        deep += B({16}) + I32(100 + i) + I32(1);
    EXPECT_FALSE(UserDataFormat::Decode(deep).has_value());
    // Bigger than any save file.
    std::string big = UserDataFormat::Encode(Sample());
    // One byte over the limit, behind a well-formed beginning. The message is checked as well, to
    // show that size was the reason.
    big.resize(UserDataFormat::kMaxStreamBytes + 1, '\0');
    std::string error;
    EXPECT_FALSE(UserDataFormat::Decode(big, &error).has_value());
    EXPECT_NE(error.find("too big"), std::string::npos);
}

TEST(SaveFormat, WhatTheWriterWritesTheReaderReadsBack) {
    using Items = UserData::StringArray;
    const size_t most = UserDataFormat::kMaxBoughtItems;
    struct Case {
        const char* what;
        Items items;
        size_t kept;  // entries that come back, the first ones
    };
    Items distinct;
    for (size_t i = 0; i < most; ++i)
        distinct.emplace_back("item" + std::to_string(i));
    Items shared(40000, std::string(25, 's'));  // 1 MB expanded, 200 KB written
    Case cases[] = {
        {"as many absent entries as fit", Items(most), most},
        {"one absent entry too many", Items(most + 1), most},
        {"as many different strings as fit", distinct, most},
        {"one string repeated", shared, shared.size()},
        {"the longest string that fits",
         Items{std::string(UserDataFormat::kMaxBoughtItemBytes, 'x')}, 1},
        {"a string too long", Items{std::string(1100000, 'x'), std::string("after")}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserData d = Sample();
        d.boughtItems = c.items;
        std::string bytes = UserDataFormat::Encode(d);
        std::string error;
        std::optional<UserData> back = UserDataFormat::Decode(bytes, &error);
        ASSERT_TRUE(back.has_value()) << error;
        // The scores and the paid advert removal always survive.
        EXPECT_EQ(back->highScore, 42);
        EXPECT_EQ(back->highScoreHard, 7);
        EXPECT_TRUE(back->adsOn);
        ASSERT_TRUE(back->boughtItems.has_value());
        // What doesn't fit is dropped from the end and the save itself still succeeds. One entry
        // too many costs only the last, but an oversized first string also takes "after" with it,
        // so nothing is kept although "after" would fit.
        Items kept(c.items.begin(), c.items.begin() + static_cast<long>(c.kept));
        EXPECT_EQ(*back->boughtItems, kept);
        // A list that was cut once has to fit as it is, so a second trip changes nothing.
        EXPECT_EQ(UserDataFormat::Decode(UserDataFormat::Encode(*back)), back);
        // A string that repeats is written once.
        EXPECT_LT(bytes.size(), 512 + 8 * c.items.size() + UserDataFormat::kMaxBoughtItemBytes);
    }
}

// ---- the file in the data folder ----

class SaveFileTest : public GameTest {};

TEST_F(SaveFileTest, FirstRunHasDefaultsAndTheFirstSaveWritesThem) {
    GameData::Load();
    EXPECT_EQ(GameData::highScore, 0);
    EXPECT_TRUE(GameData::adsOn);
    EXPECT_TRUE(GameData::songModeOn);
    EXPECT_EQ(GameData::adsCounter, 0);
    EXPECT_EQ(Log::WarningCount() + Log::ErrorCount(), 0) << "a missing file is no message";
    ASSERT_TRUE(GameData::Save());
    // The same size as in the byte-exact test without bought items, since a first run has no list
    // to write.
    EXPECT_EQ(fs::file_size(SavePath()), 149 + Lps(kLibrary).size());
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos)
            << "no temporary file is left";
}

TEST_F(SaveFileTest, SaveThenLoadRestoresSavedFieldsOnly) {
    GameData::highScore = 12;
    GameData::highScoreHard = 34;
    GameData::adsOn = false;
    GameData::adsCounter = 5;
    GameData::songModeOn = false;
    GameData::songNum = 2;
    GameData::boughtItems = UserData::StringArray{"noads", "theme2"};
    GameData::home = "Elsewhere";
    ASSERT_TRUE(GameData::Save());
    // Clears the fields in memory, so the values checked after Load can only come from the file.
    ResetGameState();
    GameData::home = "Home2";
    GameData::Load();
    EXPECT_EQ(GameData::highScore, 12);
    EXPECT_EQ(GameData::highScoreHard, 34);
    EXPECT_FALSE(GameData::adsOn);
    EXPECT_EQ(GameData::adsCounter, 5);
    EXPECT_FALSE(GameData::songModeOn);
    EXPECT_EQ(GameData::songNum, 2);
    EXPECT_EQ(GameData::boughtItems, (UserData::StringArray{"noads", "theme2"}));
    EXPECT_EQ(GameData::home, "Home2") << "not in the file";

    GameData::boughtItems.reset();
    fs::remove(SavePath());  // else the stored items are kept: nothing bought is lost
    ASSERT_TRUE(GameData::Save());
    // A leftover list in memory shows that Load clears the field when the file has none, instead
    // of leaving it as it was.
    GameData::boughtItems = UserData::StringArray{"stale"};
    GameData::Load();
    EXPECT_FALSE(GameData::boughtItems.has_value()) << "absent stays absent";
}

TEST_F(SaveFileTest, UnreadableFilesLeaveTheFieldsAndTheNextSaveReplacesThem) {
    UserData stored = Sample();
    const std::string good = UserDataFormat::Encode(stored);
    struct Case {
        const char* what;
        std::string bytes;
        bool warns;
    };
    // An empty file is passed over as quietly as a missing one, while damaged content earns
    // exactly one warning.
    const Case cases[] = {
        {"empty", "", false},
        {"truncated", good.substr(0, good.size() / 2), true},
        {"garbage", std::string(64, '\x7f'), true},
    };
    for (const Case& c : cases) {
        ResetGameState();
        Log::Clear();
        ASSERT_TRUE(Files::WriteAtomic(SavePath(), c.bytes));
        GameData::Load();
        EXPECT_EQ(GameData::highScore, 0) << c.what;
        EXPECT_EQ(GameData::adsCounter, 0) << c.what;
        EXPECT_EQ(Log::WarningCount(), c.warns ? 1 : 0) << c.what;
        // The bad file must not block later saves: 3 is written over it, cleared in memory and
        // read back.
        GameData::highScore = 3;
        ASSERT_TRUE(GameData::Save());
        GameData::highScore = 0;
        GameData::Load();
        EXPECT_EQ(GameData::highScore, 3) << c.what;
    }
    // A huge file is refused without being read.
    ResetGameState();
    {
        // Seeking 64 << 20 = 67,108,864 bytes ahead and writing one byte gives the file its huge
        // size without writing the content before it.
        std::FILE* f = std::fopen(SavePath().c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fseek(f, 64 << 20, SEEK_SET);
        std::fputc(0, f);
        std::fclose(f);
    }
    GameData::Load();
    EXPECT_EQ(GameData::highScore, 0);
    // So is a folder in its place.
    fs::remove(SavePath());
    fs::create_directory(SavePath());
    GameData::Load();
    EXPECT_EQ(GameData::highScore, 0);
}

TEST_F(SaveFileTest, FailedSaveKeepsTheOldFileAndTheFields) {
    GameData::highScore = 5;
    ASSERT_TRUE(GameData::Save());
    const std::string before = Files::ReadAll(SavePath()).value();
    // The temporary file cannot be written (a file size limit of one byte), even for root.
    EXPECT_TRUE(InChild([] {
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the
        // process. The limit can't be lifted again by an ordinary user, so it is set in the child
        // and leaves the test itself unaffected.
        rlimit one{1, 1};
        if (::setrlimit(RLIMIT_FSIZE, &one) != 0) return false;
        GameData::highScore = 9;
        Log::Clear();
        // Save has to return false, log exactly one error and leave the new 9 in memory.
        bool ok = !GameData::Save() && Log::ErrorCount() == 1 &&
                  Log::Contains("GameData: cannot save") && GameData::highScore == 9;
        // A high score beaten while the disk refuses still counts for this run.
        return ok && GameData::CheckHighScore(10) && GameData::highScore == 10;
    }));
    EXPECT_EQ(Files::ReadAll(SavePath()).value(), before);

    // A read-only folder, saved to by an unprivileged user (root would write anyway).
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    EXPECT_TRUE(InChild([] { return !GameData::Save(); }, true));
    // Write permission has to come back, or an ordinary user could no longer remove the files in
    // the folder.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Files::ReadAll(SavePath()).value(), before);
}

TEST_F(SaveFileTest, HighScoreCheckSavesOnlyWhenBeaten) {
    struct Case {
        bool hard;
        int stored;
        int score;
        bool beaten;
    };
    // Equalling the record doesn't beat it: 10 against 10 changes nothing, 11 does.
    const Case cases[] = {{false, 10, 10, false},
                          {false, 10, 11, true},
                          {false, 10, 3, false},
                          {true, 10, 10, false},
                          {true, 10, 11, true}};
    for (const Case& c : cases) {
        // With the old file gone, its presence after the check tells whether that check saved.
        fs::remove(SavePath());
        GameData::highScore = GameData::highScoreHard = c.stored;
        bool got =
            c.hard ? GameData::CheckHardHighScore(c.score) : GameData::CheckHighScore(c.score);
        EXPECT_EQ(got, c.beaten);
        // A reference to the static field that this case concerns, so it shows the value as the
        // check left it.
        int& field = c.hard ? GameData::highScoreHard : GameData::highScore;
        EXPECT_EQ(field, c.beaten ? c.score : c.stored);
        EXPECT_EQ(fs::exists(SavePath()), c.beaten) << "saved at once, or nothing written";
        if (!c.beaten) continue;
        // Decodes the file directly instead of calling Load, so the field in memory can't stand in
        // for the saved value.
        std::optional<UserData> onDisk =
            UserDataFormat::Decode(Files::ReadAll(SavePath()).value_or(""));
        ASSERT_TRUE(onDisk.has_value());
        EXPECT_EQ(c.hard ? onDisk->highScoreHard : onDisk->highScore, c.score);
    }
}

TEST_F(SaveFileTest, FirstGameDataWinsLoadsOnceAndSurvivesLoads) {
    UserData stored = Sample();
    ASSERT_TRUE(Files::WriteAtomic(SavePath(), UserDataFormat::Encode(stored)));
    // The second scene brings a GameData of its own, to provoke a duplicate while the first is
    // still there.
    SceneManager::Register("Second", [] { GameObject::Create("Data2")->AddComponent<GameData>(); });
    LoadFirst("First", [] { GameObject::Create("Data")->AddComponent<GameData>(); });
    ASSERT_NE(GameData::Instance(), nullptr);
    GameData* first = GameData::Instance();
    EXPECT_EQ(GameData::highScore, 42) << "loaded when created";
    // The save format has no sound members, so these values are defaults and not part of the
    // stored sample.
    EXPECT_EQ(first->soundData.sfxVol, 0.75f);
    EXPECT_EQ(first->soundData.musicVol, 0.75f);
    EXPECT_FALSE(first->soundData.vibrateOn);
    EXPECT_FALSE(first->soundData.muteOn);

    GameData::highScore = 50;  // in memory only: a second load would undo it
    SceneManager::LoadScene("Second");
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_EQ(GameData::Instance(), first);
    EXPECT_NE(GameObject::Find("Data"), nullptr);
    EXPECT_EQ(GameObject::Find("Data2"), nullptr) << "the copy destroyed its own object";
    EXPECT_EQ(GameData::highScore, 50);

    // A destroyed instance counts as none.
    Destroy(first->gameObject());
    // The frame lets the destruction take effect before Instance() is asked.
    Frames(1);
    EXPECT_EQ(GameData::Instance(), nullptr);
    GameObject::Create("Data3")->AddComponent<GameData>();
    EXPECT_NE(GameData::Instance(), nullptr);
    // The new instance loads the file again. The 50 was never saved, so the stored 42 comes back.
    EXPECT_EQ(GameData::highScore, 42);
}
