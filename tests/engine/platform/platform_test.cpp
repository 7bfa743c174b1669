/*
 * Checks the file, settings, text and random helpers against real files, pipes, links and threads.
 * Settings go through SettingsStore to settings.txt in the folder chosen with DataFolder::Set, and
 * the file tests call Files directly. Much of it is about what must survive a failure: the old
 * content, a special file, a link, or settings that could not be read. The log and the settings
 * store are shared by the process, so the fixture resets them, while each file test creates its
 * own folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/text_check.h"
#include "tests/engine/platform/child_process.h"

namespace fs = std::filesystem;

class PlatformTest : public ::testing::Test {
  protected:
    // Only removes what an earlier run left behind. The folder itself is not created, so that
    // tests can also check that missing folders are made.
    PlatformTest() {
        Log::SetEcho(false, false);
        Log::Clear();
        dir = fs::temp_directory_path() /
              ("la_platform_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    ~PlatformTest() override {
        // Gives the owner full rights again, since remove_all cannot empty a folder it may not
        // write to. The folder must exist by now, because this overload throws on a missing path.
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
    // Tabs and newlines separate the fields and lines of the settings file, and the backslash is
    // here as well, so this key and value come back intact only if such characters are escaped.
    SettingsStore::SetString("odd key\t", "line\nbreak\\tab\t");
    // Clear empties the store in memory but not the file. What is read after Load must therefore
    // have been written by the setters themselves, with no separate save call.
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
    EXPECT_EQ(Log::WarningCount(), 1) << "one line for the file";
    EXPECT_TRUE(
        Log::Contains("settings.txt: line 2 is not \"type<TAB>key<TAB>value\"; 3 bad "
                      "lines of 4 skipped"));
}

TEST_F(PlatformTest, FailedAtomicWriteLeavesTheOldFile) {
    ASSERT_TRUE(Files::CreateFolder(dir.string()));
    std::string path = (dir / "f.dat").string();
    ASSERT_TRUE(Files::WriteAtomic(path, "old"));
    // A file size limit of one byte makes the write fail, even for root.
    EXPECT_TRUE(InChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Exceeding the limit raises SIGXFSZ, which would kill the process; with the signal
        // ignored, the write returns an error instead. The limit is set in a forked child because
        // it would otherwise hold for the rest of the test program.
        rlimit one{1, 1};
        if (::setrlimit(RLIMIT_FSIZE, &one) != 0) return false;
        std::string error;
        // The error has to mention the temporary file: the failure comes before the real file is
        // touched, which is why "old" survives.
        return !Files::WriteAtomic(path, "new", &error) &&
               error.find("temporary") != std::string::npos;
    }));
    EXPECT_EQ(Files::ReadAll(path).value_or(""), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "no temporary file is left";
}

TEST_F(PlatformTest, AtomicWriteReplacesWholeFiles) {
    ASSERT_TRUE(Files::CreateFolder(dir.string()));
    std::string path = (dir / "f.dat").string();
    ASSERT_TRUE(Files::WriteAtomic(path, std::string(10000, 'a')));
    // The second content is far shorter than the first, so any leftover from the 10000 bytes would
    // show.
    ASSERT_TRUE(Files::WriteAtomic(path, "short"));
    EXPECT_EQ(Files::ReadAll(path).value_or(""), "short");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "no temporary file is left";
    // A missing file gives no value at all, which keeps it apart from an empty one.
    EXPECT_FALSE(Files::ReadAll((dir / "missing").string()).has_value());
}

TEST_F(PlatformTest, ParallelWritersNeverTearTheFile) {
    ASSERT_TRUE(Files::CreateFolder(dir.string()));
    const std::string path = (dir / "playerInfo.dat").string();
    // Each writer has its own letter and length: writer 0 writes 100 times 'a', writer 3 writes
    // 211 times 'd'. A mixed or cut file therefore equals none of the four.
    auto content = [](int writer) { return std::string(100 + 37 * writer, char('a' + writer)); };
    // The file must exist before the reading loop starts, or an early read would give "" and count
    // as torn.
    ASSERT_TRUE(Files::WriteAtomic(path, content(0)));
    std::atomic<int> failed{0}, torn{0}, running{4};
    std::vector<std::thread> writers;
    // The writer number w is captured by value, because the loop variable changes while the
    // threads run. The counters are shared by reference and are atomic.
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < 150; ++i)
                if (!Files::WriteAtomic(path, content(w))) ++failed;
            --running;
        });
    // Reads for as long as a writer is at work. Each of the four lowers running once, after its
    // last write, so the starting value must match the number of threads.
    while (running > 0) {
        std::string seen = Files::ReadAll(path).value_or("");
        bool whole = false;
        for (int w = 0; w < 4; ++w)
            whole |= seen == content(w);
        if (!whole) ++torn;
    }
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(torn, 0) << "a reader saw an empty or mixed file";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "no temporary file is left";
}

TEST_F(PlatformTest, OnlyRegularFilesAreReadAndOnlyUpToTheCap) {
    ASSERT_TRUE(Files::CreateFolder((dir / "folder").string()));
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(Files::WriteAtomic((dir / "big").string(), std::string(1000, 'x')));
    struct Case {
        std::string path;
        size_t cap;
        const char* why;
    };
    // The file "big" has 1000 bytes, so a cap of 999 refuses it, while the read after the loop
    // shows that a cap of exactly 1000 lets it through. /dev/zero never ends, so it has to be
    // refused by its kind and not by reading it.
    const Case cases[] = {
        {(dir / "folder").string(), Files::kMaxReadBytes, "folder"},
        {(dir / "fifo").string(), Files::kMaxReadBytes, "not a regular file"},  // never blocks
        {"/dev/zero", Files::kMaxReadBytes, "not a regular file"},
        {(dir / "big").string(), 999, "more than the 999 allowed"},
        {(dir / "missing").string(), Files::kMaxReadBytes, "No such file"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(Files::ReadAll(c.path, c.cap, &why).has_value()) << c.path;
        EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
    }
    EXPECT_EQ(Files::ReadAll((dir / "big").string(), 1000).value_or("").size(), 1000u);
    // Mapping must refuse a FIFO too, and without waiting for a writer.
    Files::MappedFile fifo((dir / "fifo").string());
    EXPECT_FALSE(fifo.ok());
}

TEST_F(PlatformTest, SpecialFilesAreWrittenInPlaceNeverReplaced) {
    ASSERT_TRUE(Files::CreateFolder(dir.string()));
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(Files::WriteAtomic(fifo, "nobody reads", &error)) << "no reader: refused";
    EXPECT_FALSE(error.empty());
    // With O_NONBLOCK, opening a FIFO for reading succeeds at once even though nobody is writing.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    // Now that a reader exists the write succeeds. The six bytes fit in the pipe's buffer, so this
    // thread can write first and read afterwards.
    EXPECT_TRUE(Files::WriteAtomic(fifo, "report"));
    // Filled with zeros, so the six bytes read form a terminated string.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 6);
    ::close(reader);
    EXPECT_EQ(std::string(got), "report");
    EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO stays a FIFO";
    // A folder in the file's place is refused and left alone.
    ASSERT_TRUE(Files::CreateFolder((dir / "sub").string()));
    EXPECT_FALSE(Files::WriteAtomic((dir / "sub").string(), "x", &error));
    EXPECT_TRUE(fs::is_directory(dir / "sub"));
}

// `--screenshot /dev/stdout | cat > x.png`: a pipe takes far more than its buffer, in turn.
TEST_F(PlatformTest, PipesTakeTheWholeOutput) {
    ASSERT_TRUE(Files::CreateFolder(dir.string()));
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string bytes(1 << 20, 'p');
    std::string got;
    // The reader has to run alongside the write: 1 MiB does not fit in the pipe, and the writer
    // would wait for ever if nobody emptied it.
    std::thread reader([&] {
        char buf[4096];
        ssize_t n;
        while ((n = ::read(ends[0], buf, sizeof buf)) > 0)
            got.append(buf, static_cast<size_t>(n));
    });
    std::string error;
    EXPECT_TRUE(Files::WriteAtomic("/proc/self/fd/" + std::to_string(ends[1]), bytes, &error))
        << error;
    ::close(ends[1]);
    // The reader's loop ends only when read returns 0, which needs the write end closed first.
    // After the join, got can be used without a lock.
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(got.size(), bytes.size());
}

TEST_F(PlatformTest, LinksAreWrittenThrough) {
    ASSERT_TRUE(Files::CreateFolder((dir / "real").string()));
    const std::string link = (dir / "link").string();
    const std::string chain = (dir / "chain").string();
    // A relative target is resolved from the folder holding the link, so this means
    // dir/real/target whatever the working directory is.
    fs::create_symlink("real/target", link);  // dangling until the first write
    fs::create_symlink(link, chain);
    // The first write creates the missing target through the link, and the second reaches the same
    // file through two links. Renaming a new file over the link's own name would have turned the
    // link into a regular file.
    ASSERT_TRUE(Files::WriteAtomic(link, "one"));
    ASSERT_TRUE(Files::WriteAtomic(chain, "two"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(chain));
    EXPECT_EQ(Files::ReadAll((dir / "real/target").string()), "two");
}

TEST_F(PlatformTest, SettingsThatAreNoFileOrTooBigAreSkippedWithOneLine) {
    ASSERT_TRUE(DataFolder::Set(dir.string()));
    const std::string path = (dir / "settings.txt").string();
    // Three kinds of unreadable settings: a folder, a FIFO and a file of just over 2 MiB. The last
    // starts with a valid SFXVolume line, so the missing key shows that an oversized file is
    // skipped whole.
    const std::function<void()> makers[] = {
        [&] { fs::create_directory(path); },
        [&] { ::mkfifo(path.c_str(), 0600); },  // would block a plain open for good
        [&] { Files::WriteAtomic(path, "f\tSFXVolume\t0.5\n" + std::string(2 << 20, '#')); },
    };
    for (const auto& make : makers) {
        fs::remove_all(path);
        make();
        Log::Clear();
        SettingsStore::Load();
        EXPECT_FALSE(SettingsStore::HasKey("SFXVolume"));
        EXPECT_EQ(Log::WarningCount(), 1);
        EXPECT_TRUE(Log::Contains("Settings: cannot read"));
        // What could not be read may hold the player's settings: kept aside, never replaced.
        fs::remove_all(path + ".bak");
        // Saving a setting is what moves the unreadable entry to ".bak" and puts a fresh file in
        // its place; the Clear and Load below prove that the new file can be read.
        SettingsStore::SetFloat("SyncOffsetMs", 12);
        EXPECT_TRUE(fs::exists(fs::symlink_status(path + ".bak")));
        SettingsStore::Clear();
        SettingsStore::Load();
        EXPECT_FLOAT_EQ(SettingsStore::GetFloat("SyncOffsetMs"), 12);
    }
    // When it cannot be kept aside, nothing is written over it.
    fs::remove_all(path);
    ::mkfifo(path.c_str(), 0600);
    SettingsStore::Load();
    for (int i = 1; i <= 99; ++i) {
        // The names run ".bak", ".bak2" and so on up to ".bak99". A folder on each of them leaves
        // no free name for a backup.
        const std::string backup = path + ".bak" + (i == 1 ? std::string() : std::to_string(i));
        fs::remove_all(backup);
        fs::create_directory(backup);
    }
    Log::Clear();
    // With no backup possible, the save must give up with one logged error and leave the FIFO
    // where it is.
    SettingsStore::SetFloat("SyncOffsetMs", 3);
    EXPECT_EQ(Log::ErrorCount(), 1);
    EXPECT_TRUE(fs::is_fifo(path));
}

TEST(TextFault, PlainTextPassesAndTheFirstBadByteIsNamed) {
    // An empty fault means the text passed: tab, CR, LF and UTF-8 characters of two, three and
    // four bytes are fine. Otherwise the fault gives the offset of the first bad byte, counted
    // from 0, and the total. In the third case ESC is at offset 1 and DEL at 5, so 2 bytes are
    // bad. Each byte of a malformed sequence counts. The text with a NUL needs its length given,
    // or it would end after "ab".
    struct Case {
        std::string text;
        std::string fault;
    } const cases[] = {
        {"words\tand\r\nlines \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", ""},
        {std::string("ab\0c", 4), "byte 2 is 0x00; 1 bad byte"},
        {"a\x1b[0m\x7f", "byte 1 is 0x1b; 2 bad bytes"},
        {"\xc3", "byte 0 is 0xc3; 1 bad byte"},               // cut short
        {"\xc0\xaf", "byte 0 is 0xc0; 2 bad bytes"},          // overlong '/'
        {"\xed\xa0\x80", "byte 0 is 0xed; 3 bad bytes"},      // a surrogate
        {"\xf4\x90\x80\x80", "byte 0 is 0xf4; 4 bad bytes"},  // past U+10FFFF
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFault(c.text), c.fault) << c.text;
}

TEST(Random, SameSeedSameSequenceAndRangesHold) {
    Random::InitState(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i)
        first.push_back(Random::Range(0, 10));
    // Seeding again with the same number must restart the sequence, so the 50 draws repeat in
    // order.
    Random::InitState(7);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(Random::Range(0, 10), first[i]);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 2000; ++i) {
        // For integers the upper bound is excluded: Range(-2, 3) yields -2 to 2, and both ends
        // must turn up in 2000 draws. The fixed seed makes the outcome the same on each run. The
        // float form may return its upper bound.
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
    // An empty or reversed range returns its first argument, so callers need not check for one.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 1), 5);
}
