/*
 * Puts SaveWriter through three situations: many writes to the same paths, writes that cannot
 * succeed, and a process that ends without a Flush. Each test works in a temporary folder of its
 * own and reads the files back only after Flush, or the end of the writing process, has settled
 * the pending work. Log counts are part of the results, so the fixture clears the log before each
 * test.
 */
#include "engine/platform/save_writer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace fs = std::filesystem;

namespace {

class SaveWriterTest : public ::testing::Test {
  protected:
    SaveWriterTest() {
        Log::SetEcho(false, false);
        Log::Clear();
        // The process id and the test name keep runs apart, and a leftover folder of the same name
        // is emptied, so the file counts below start from zero.
        dir = fs::temp_directory_path() /
              ("la_save_writer_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SaveWriterTest() override {
        // Pending writes aim into this folder, so they have to finish before it is removed.
        SaveWriter::Flush();
        fs::remove_all(dir);
    }
    std::string Path(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(SaveWriterTest, EachPathEndsWithItsNewestContentAndNoTemporaryFile) {
    for (int i = 0; i < 300; ++i) {
        SaveWriter::Write(Path("a.dat"), "a" + std::to_string(i), "Test");
        // The last multiple of 3 below 300 is 297, so b.dat must end as 297 letters; the first
        // write, at i = 0, is empty.
        if (i % 3 == 0) SaveWriter::Write(Path("b.dat"), std::string(i, 'b'), "Test");
    }
    EXPECT_TRUE(SaveWriter::Flush());
    EXPECT_EQ(Files::ReadAll(Path("a.dat")).value_or(""), "a299");
    EXPECT_EQ(Files::ReadAll(Path("b.dat")).value_or(""), std::string(297, 'b'));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2);
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(SaveWriterTest, AFailedWriteIsLoggedOnceAndReportedByTheNextFlushOnly) {
    ASSERT_TRUE(Files::WriteAtomic(Path("kept.dat"), "old"));
    // A folder standing at the target path makes the save to it fail, and so does the missing
    // parent folder below: hence two logged errors.
    fs::create_directory(Path("folder.dat"));
    SaveWriter::Write(Path("folder.dat"), "new", "Test");
    SaveWriter::Write((dir / "no such folder" / "x.dat").string(), "new", "Test");
    SaveWriter::Write(Path("kept.dat"), "new", "Test");
    EXPECT_FALSE(SaveWriter::Flush());
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_TRUE(Log::Contains("Test: cannot save \"" + Path("folder.dat") + "\""));
    EXPECT_EQ(Files::ReadAll(Path("kept.dat")).value_or(""), "new") << "the others still land";
    EXPECT_TRUE(fs::is_directory(Path("folder.dat")));
    EXPECT_TRUE(SaveWriter::Flush()) << "a failure is reported once";
}

TEST_F(SaveWriterTest, WhatIsHandedOverLandsWhenTheProgramExits) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Many files, each flushed to disk on its own, so the writer is still busy at the exit;
        // one of them is saved again and again, and only its newest content may land.
        for (int i = 0; i < 300; ++i) {
            SaveWriter::Write(Path(("exit" + std::to_string(i) + ".dat").c_str()), "x", "Test");
            SaveWriter::Write(Path("exit.dat"), std::string(1000 + i, 'x'), "Test");
        }
        // std::exit does not destroy the fixture object, so the child leaves the folder in place
        // for the parent to inspect.
        std::exit(0);  // no Flush: the exit waits for the writer
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The last save of exit.dat has i = 299, so it holds 1000 + 299 = 1299 bytes.
    EXPECT_EQ(Files::ReadAll(Path("exit.dat")).value_or("").size(), 1299u);
    // 300 numbered files plus exit.dat make 301.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 301) << "every file, no temporary";
}

}  // namespace
