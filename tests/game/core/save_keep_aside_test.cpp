/*
 * Checks that a save file the game cannot decode or read is kept under a backup name before new
 * data takes its place, and that nothing is written when that fails. The tests put a file at the
 * save path, drive the static GameData through Load and Save, then look at the disk and the log,
 * which is cleared first wherever messages are counted.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/platform/files.h"
#include "game/core/game_data.h"
#include "game/core/user_data.h"
#include "tests/engine/platform/child_process.h"
#include "tests/game/core/game_fixture.h"

namespace fs = std::filesystem;

namespace {

class SaveKeepAsideTest : public GameTest {
  protected:
    std::string Read(const std::string& path) { return Files::ReadAll(path).value_or("<none>"); }
    int StoredHighScore() {
        std::optional<UserData> d = UserDataFormat::Decode(Read(SavePath()));
        return d ? d->highScore : -1;
    }
};

TEST_F(SaveKeepAsideTest, DamagedSavesAreKeptAsideBeforeTheyAreReplaced) {
    const std::string damaged[] = {std::string(64, '\x7f'), "not a save file"};
    const std::string backups[] = {SavePath() + ".bak", SavePath() + ".bak2"};
    // Round 0 leaves the first damage in .bak and a good file with score 7. Round 1 damages the
    // save again, finds .bak taken and has to use .bak2.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(Files::WriteAtomic(SavePath(), damaged[i]));
        GameData::Load();
        // Drops what Load logged, so the single warning counted below is Save's.
        Log::Clear();
        GameData::highScore = 7 + i;
        ASSERT_TRUE(GameData::Save());
        EXPECT_EQ(Read(backups[i]), damaged[i]) << "an older copy kept aside is not replaced";
        EXPECT_EQ(StoredHighScore(), 7 + i);
        EXPECT_EQ(Log::WarningCount(), 1);
        EXPECT_TRUE(Log::Contains("kept the unreadable"));
    }
    // Kept aside once: the next save simply replaces the good file.
    Log::Clear();
    ASSERT_TRUE(GameData::Save());
    EXPECT_EQ(Log::WarningCount(), 0);
    EXPECT_FALSE(fs::exists(SavePath() + ".bak3"));
}

TEST_F(SaveKeepAsideTest, GoodAndMissingSavesAreNotKeptAside) {
    GameData::Load();  // missing
    ASSERT_TRUE(GameData::Save());
    GameData::Load();  // good
    ASSERT_TRUE(GameData::Save());
    EXPECT_FALSE(fs::exists(SavePath() + ".bak"));
}

TEST_F(SaveKeepAsideTest, AnUnreadableSaveIsNeverWrittenOver) {
    GameData::highScore = 42;
    GameData::adsOn = false;  // paid for
    ASSERT_TRUE(GameData::Save());
    const std::string intact = Read(SavePath());
    ASSERT_EQ(::chmod(SavePath().c_str(), 0), 0);
    // The folder is the player's own; the file is not readable (mode 000) for a non-root user.
    fs::permissions(dir, fs::perms::all);
    EXPECT_TRUE(InChild(
        [] {
            // Starting from reset state, a score of 0 after Load cannot be the 42 set above.
            ResetGameState();
            GameData::Load();
            if (GameData::highScore != 0 || !Log::Contains("cannot read")) return false;
            GameData::highScore = 3;
            return GameData::Save();
        },
        true));
    EXPECT_EQ(Read(SavePath() + ".bak"), intact) << "the scores and the advert removal survive";
    EXPECT_EQ(StoredHighScore(), 3);
}

TEST_F(SaveKeepAsideTest, NothingIsSavedWhenTheDamagedFileCannotBeKeptAside) {
    ASSERT_TRUE(Files::WriteAtomic(SavePath(), "damaged"));
    GameData::Load();
    // Every backup name is taken by a folder.
    fs::create_directory(SavePath() + ".bak");
    // The names run .bak, .bak2 up to .bak99, with no .bak1, hence the start at 2.
    for (int i = 2; i <= 99; ++i)
        fs::create_directory(SavePath() + ".bak" + std::to_string(i));
    Log::Clear();
    EXPECT_FALSE(GameData::Save());
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_EQ(Read(SavePath()), "damaged");
}

}  // namespace
