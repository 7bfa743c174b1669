#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/disk_sync.h"
#include "engine/platform/file_lock.h"
#include "engine/platform/files.h"
#include "engine/platform/storage_status.h"
#include "game/core/game_data.h"
#include "game/core/save_merge.h"
#include "game/core/user_data.h"
#include "tests/game/core/game_fixture.h"

namespace fs = std::filesystem;

namespace {

class SaveMergeTest : public GameTest {
  protected:
    std::optional<UserData> Stored() {
        return UserDataFormat::Decode(Files::ReadAll(SavePath()).value_or(""));
    }
    // What another instance on the folder writes.
    void StoreFromElsewhere(const UserData& d) {
        ASSERT_TRUE(Files::WriteAtomic(SavePath(), UserDataFormat::Encode(d)));
    }
};

TEST(MergeSaves, EachFieldAsAPlayerExpects) {
    UserData base;
    base.highScore = 5;
    base.adsCounter = 10;
    base.adsOn = true;
    base.songModeOn = true;
    UserData stored = base;
    stored.highScore = 40;  // the other instance did better
    stored.highScoreHard = 3;
    stored.adsCounter = 14;  // and played four games
    stored.boughtItems = UserData::StringArray{"noads", std::nullopt};
    UserData mine = base;
    mine.highScore = 20;
    mine.highScoreHard = 9;
    mine.adsCounter = 12;  // two games here
    mine.adsOn = false;    // bought here
    mine.songModeOn = false;
    mine.boughtItems = UserData::StringArray{"theme2", "noads"};

    UserData m = MergeSaves(stored, mine, base);
    EXPECT_EQ(m.highScore, 40);
    EXPECT_EQ(m.highScoreHard, 9);
    EXPECT_EQ(m.adsCounter, 16) << "every game over of both counts";
    EXPECT_FALSE(m.adsOn);
    EXPECT_FALSE(m.songModeOn) << "changed here";
    EXPECT_EQ(m.boughtItems, (UserData::StringArray{"noads", std::nullopt, "theme2"}));

    // A stale instance that changed nothing takes what is stored, settings included.
    stored.songModeOn = false;
    stored.songNum = 2;
    stored.adsOn = false;
    UserData stale = MergeSaves(stored, base, base);
    EXPECT_EQ(stale, stored);
    // The counter wraps as it does at a game over.
    base.adsCounter = mine.adsCounter = stored.adsCounter = INT32_MAX;
    ++reinterpret_cast<uint32_t&>(mine.adsCounter);
    EXPECT_EQ(MergeSaves(stored, mine, base).adsCounter, INT32_MIN);
}

TEST_F(SaveMergeTest, AStaleInstanceNeverLowersAStoredBest) {
    GameData::Load();  // nothing stored yet
    UserData other;
    other.highScore = 50;
    other.highScoreHard = 7;
    other.adsCounter = 3;
    other.adsOn = true;
    other.songModeOn = true;
    StoreFromElsewhere(other);

    EXPECT_FALSE(GameData::CheckHighScore(20)) << "20 beats this instance's 0, not the file's 50";
    EXPECT_EQ(GameData::highScore, 50) << "the fields follow the merged file";
    EXPECT_EQ(GameData::highScoreHard, 7);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->highScore, 50);
    EXPECT_TRUE(GameData::CheckHighScore(60));
    EXPECT_EQ(Stored()->highScore, 60);
}

TEST_F(SaveMergeTest, AMenuShowsWhatAnotherInstanceStored) {
    GameData::highScore = 10;
    GameData::adsCounter = 4;
    ASSERT_TRUE(GameData::Save());
    ++GameData::adsCounter;  // a game over here, not saved yet
    UserData other = *Stored();
    other.highScore = 30;
    other.adsCounter = 7;  // three game overs elsewhere
    StoreFromElsewhere(other);
    GameData::Refresh();
    EXPECT_EQ(GameData::highScore, 30);
    EXPECT_EQ(GameData::adsCounter, 8);
    ASSERT_TRUE(GameData::Save());
    EXPECT_EQ(Stored()->adsCounter, 8) << "each game over counted once";
    EXPECT_EQ(Stored()->highScore, 30);
}

// Four processes on one folder, each with its own stale copy, saving as fast as they can: no
// best is lowered and no game over is lost, which only the lock around read, merge and write
// can promise.
TEST_F(SaveMergeTest, ParallelInstancesKeepEveryBestAndEveryGameOver) {
    ASSERT_TRUE(GameData::Save());
    DiskSync::Flush();  // no disk thread in the children
    constexpr int kInstances = 4;
    constexpr int kGames = 150;
    std::vector<pid_t> kids;
    for (int k = 0; k < kInstances; ++k) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            GameData::Load();
            bool ok = true;
            for (int g = 1; g <= kGames; ++g) {
                ++GameData::adsCounter;
                GameData::CheckHighScore(g * kInstances + k);
                GameData::CheckHardHighScore(g);
                ok = GameData::Save() && ok;
            }
            ok = GameData::FlushSave() && ok;
            ::_exit(ok ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::optional<UserData> d = Stored();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->highScore, kGames * kInstances + kInstances - 1);
    EXPECT_EQ(d->highScoreHard, kGames);
    EXPECT_EQ(d->adsCounter, kGames * kInstances);
}

TEST_F(SaveMergeTest, AFailedSaveIsNotedForTheScreenUntilOneSucceeds) {
    // A folder where the lock file goes: nothing can be locked, so nothing is saved.
    fs::create_directory(SavePath() + ".lock");
    Log::Clear();
    EXPECT_FALSE(GameData::Save());
    EXPECT_TRUE(StorageStatus::Failed());
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("cannot save"));
    fs::remove(SavePath() + ".lock");
    EXPECT_TRUE(GameData::Save());
    EXPECT_FALSE(StorageStatus::Failed());
}

TEST_F(SaveMergeTest, TheLockIsWaitedForThenGivenUp) {
    FileLock held(SavePath() + ".lock");
    ASSERT_TRUE(held.locked());
    DiskSync::Flush();
    // flock belongs to the open file: another process waits for it.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FileLock other(SavePath() + ".lock");
        ::_exit(!other.locked() && other.error().find("too long") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(SaveMergeTest, StartRemovesOnlyStaleTemporariesOfOurs) {
    auto make = [&](const std::string& name, std::time_t age) {
        std::string path = (dir / name).string();
        EXPECT_TRUE(Files::WriteAtomic(path, ""));
        struct timespec times[2] = {{std::time(nullptr) - age, 0}, {std::time(nullptr) - age, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    make("playerInfo.dat.tmp-a1B2c3", 3600);
    make("settings.txt.tmp-XyZ789", 3600);
    make("playerInfo.dat.tmp-fresh1", 5);       // a writer may still own it
    make("playerInfo.dat.tmp-toolong1", 3600);  // not a name we make
    make("notes.txt", 3600);
    GameData::Load();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "playerInfo.dat.lock",
                                              "playerInfo.dat.tmp-fresh1",
                                              "playerInfo.dat.tmp-toolong1"}));
}

TEST_F(SaveMergeTest, ASymlinkedSaveKeepsItsLink) {
    fs::path elsewhere = dir / "elsewhere";
    fs::create_directory(elsewhere);
    fs::create_symlink("elsewhere/kept.dat", SavePath());  // relative, and not there yet
    GameData::highScore = 9;
    ASSERT_TRUE(GameData::Save());
    GameData::highScore = 11;
    ASSERT_TRUE(GameData::Save());
    EXPECT_TRUE(fs::is_symlink(SavePath()));
    std::optional<UserData> d =
        UserDataFormat::Decode(Files::ReadAll((elsewhere / "kept.dat").string()).value_or(""));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->highScore, 11);
}

}  // namespace
