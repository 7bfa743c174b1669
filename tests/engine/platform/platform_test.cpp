#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/settings_store.h"

namespace fs = std::filesystem;

class PlatformTest : public ::testing::Test {
  protected:
    PlatformTest() {
        Log::SetEcho(false, false);
        Log::Clear();
        dir = fs::temp_directory_path() /
              ("la_platform_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    ~PlatformTest() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
        SettingsStore::Clear();
    }
    fs::path dir;
};

TEST_F(PlatformTest, SettingsRoundTripThroughTheFile) {
    ASSERT_TRUE(DataFolder::Set((dir / "nested" / "data").string())) << "missing folders are made";
    SettingsStore::SetFloat("SFXVolume", 0.25f);
    SettingsStore::SetInt("count", -3);
    SettingsStore::SetString("odd key\t", "line\nbreak\\tab\t");
    SettingsStore::Clear();
    SettingsStore::Load();
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("SFXVolume"), 0.25f);
    EXPECT_EQ(SettingsStore::GetInt("count"), -3);
    EXPECT_EQ(SettingsStore::GetString("odd key\t"), "line\nbreak\\tab\t");
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("absent", 9.0f), 9.0f);
}

TEST_F(PlatformTest, DamagedSettingsLinesAreSkipped) {
    ASSERT_TRUE(DataFolder::Set(dir.string()));
    ASSERT_TRUE(Files::WriteAtomic((dir / "settings.txt").string(),
                                   "f\tgood\t0.5\nnonsense\ni\tbad\tx12\nf\ttrunc"));
    SettingsStore::Load();
    EXPECT_FLOAT_EQ(SettingsStore::GetFloat("good"), 0.5f);
    EXPECT_FALSE(SettingsStore::HasKey("bad"));
    EXPECT_EQ(Log::WarningCount(), 3);
}

TEST_F(PlatformTest, FailedAtomicWriteLeavesTheOldFile) {
    ASSERT_TRUE(Files::CreateFolder(dir.string()));
    std::string path = (dir / "f.dat").string();
    ASSERT_TRUE(Files::WriteAtomic(path, "old"));
    // A folder where the temporary file must go makes the write fail, even for root.
    ASSERT_TRUE(Files::CreateFolder(path + ".tmp"));
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(path, "new", &error));
    EXPECT_NE(error.find("temporary"), std::string::npos);
    EXPECT_EQ(Files::ReadAll(path).value_or(""), "old");
}

TEST_F(PlatformTest, AtomicWriteReplacesWholeFiles) {
    ASSERT_TRUE(Files::CreateFolder(dir.string()));
    std::string path = (dir / "f.dat").string();
    ASSERT_TRUE(Files::WriteAtomic(path, std::string(10000, 'a')));
    ASSERT_TRUE(Files::WriteAtomic(path, "short"));
    EXPECT_EQ(Files::ReadAll(path).value_or(""), "short");
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    EXPECT_FALSE(Files::ReadAll((dir / "missing").string()).has_value());
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(Random::Range(0, 10));
    Random::InitState(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random::Range(0, 10), first[i]);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        sawLow |= v == -2;
        sawHigh |= v == 2;
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
}
