/*
 * Checks writes whose flush to disk is left to a background thread. Files::WriteAtomic with
 * Sync::LATER puts the file in place at once, and DiskSync::Flush later waits for the outstanding
 * work and tells whether it succeeded. The log and the flush state are shared by the whole
 * process, so the fixture clears the one and settles the other around each test.
 */
#include "engine/platform/disk_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace fs = std::filesystem;

namespace {

class DiskSyncTest : public ::testing::Test {
  protected:
    DiskSyncTest() {
        Log::SetEcho(false, false);
        Log::Clear();
        // The process id and the test name keep test programs running side by side out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("la_disk_sync_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~DiskSyncTest() override {
        // Flush comes before the removal: a path still queued when its file vanishes would count
        // as a failed flush, as with "gone.dat" below, and could spoil a later test.
        DiskSync::Flush();
        fs::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

// The file must be readable, whole, the moment the write returns: a reader (or a crash of the
// program) never depends on the disk thread.
TEST_F(DiskSyncTest, AWriteLeftToTheDiskThreadIsInPlaceWhenItReturns) {
    for (int i = 0; i < 200; ++i) {
        // The content of a changes each round and b grows from 0 to 199 bytes, so a stale or
        // shortened file shows up in the comparison.
        const std::string a = "a" + std::to_string(i), b(i, 'b');
        ASSERT_TRUE(Files::WriteAtomic(Path("a.dat"), a, nullptr, Files::Sync::LATER));
        ASSERT_TRUE(Files::WriteAtomic(Path("b.dat"), b, nullptr, Files::Sync::LATER));
        ASSERT_EQ(Files::ReadAll(Path("a.dat")).value_or(""), a);
        ASSERT_EQ(Files::ReadAll(Path("b.dat")).value_or(""), b);
    }
    EXPECT_TRUE(DiskSync::Flush());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2) << "no temporary file left";
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(DiskSyncTest, AFailedFlushIsLoggedOnceAndReportedByTheNextFlushOnly) {
    ASSERT_TRUE(Files::WriteAtomic(Path("kept.dat"), "new", nullptr, Files::Sync::LATER));
    // No file of this name was created, so its flush must fail. The good file queued before it
    // must be unaffected.
    DiskSync::Later(Path("gone.dat"));
    EXPECT_FALSE(DiskSync::Flush());
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains("DiskSync: cannot flush \"" + Path("gone.dat") + "\""));
    EXPECT_EQ(Files::ReadAll(Path("kept.dat")).value_or(""), "new");
    EXPECT_TRUE(DiskSync::Flush()) << "a failure is reported once";
}

}  // namespace
