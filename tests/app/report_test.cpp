/*
 * Checks the run report in three ways: how NoteFrame samples memory and thins out slow frames,
 * whether the process memory readings are plausible, and what WriteReport puts into the JSON. The
 * first test drives NoteFrame through three minutes of made-up frames, raising r.frames before
 * each call. The last fills a report by hand, writes it to a temporary file and searches the text
 * for exact fragments, so key order and number of decimals count as well.
 */
#include "app/report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/files.h"

namespace {

TEST(RunReportTest, NotesMemoryOnceAMinuteAndKeepsTheSlowestFrames) {
    RunReport r;
    double seconds = 0;
    for (int i = 0; i < 3 * 3600 + 1; ++i) {  // three minutes of 1/60 s frames
        ++r.frames;
        seconds = r.frames / 60.0;
        // Frame 1000 + k takes 2 + k / 1000 ms; every other frame is fast.
        const int k = static_cast<int>(r.frames) - 1 - 1000;
        const double ms = k >= 0 && k < 550 ? 2.0 + k / 1000.0 : 0.01;
        NoteFrame(r, ms, seconds);
    }
    ASSERT_EQ(r.rssKbByMinute.size(), 4u) << "minutes 0, 1, 2 and 3";
    for (long kb : r.rssKbByMinute)
        EXPECT_GT(kb, 0);
    // 549 frames are over 2 ms (the first takes exactly 2): the 500 slowest stay.
    ASSERT_EQ(RunReport::kMaxSlowFrames, 500u);
    EXPECT_EQ(r.slowFrames.size(), 500u);
    EXPECT_EQ(r.slowFramesDropped, 49);
    // Of the frames over 2 ms, k = 1 to 49 are the fastest and drop out, which leaves k = 50 to
    // 549, or frames 1050 to 1549. Frame numbers here count from 0, one less than r.frames.
    for (const auto& [frame, ms] : r.slowFrames) {
        EXPECT_GE(frame, 1050);
        EXPECT_LT(frame, 1550);
        EXPECT_DOUBLE_EQ(ms, 2.0 + (frame - 1000) / 1000.0);
    }
}

TEST(RunReportTest, PeakMemoryIsThisProgramsOwnAndAtLeastWhatItHoldsNow) {
    const long now = CurrentRssKb();
    EXPECT_GT(now, 1000);
    EXPECT_GE(PeakRssKb(), now);
    // 64L << 20 kilobytes is 64 GiB.
    EXPECT_LT(PeakRssKb(), 64L << 20) << "kilobytes, not bytes";
}

TEST(RunReportTest, WritesTheSamplesTheSlowFramesInFrameOrderAndTheGraphics) {
    RunReport r;
    r.rssKbByMinute = {100, 200};
    r.slowFrames = {{30, 5.5}, {7, 2.25}};
    r.graphics.setting = "Auto";
    r.graphics.level = "Low";
    r.graphics.renderScale = 0.85f;
    // Kept in 0.1 ms steps, each read as its top; the longest is exact.
    for (int i = 0; i < 100; ++i)
        r.graphics.frameCostMs.Add(i < 97 ? 10.0 : 30.0);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("la_report_" + std::to_string(::getpid()) + ".json"))
                                 .string();
    ASSERT_TRUE(WriteReport(r, path));
    const std::string json = Files::ReadAll(path).value_or("");
    std::filesystem::remove(path);
    EXPECT_NE(json.find("\"rssKbByMinute\": [100, 200]"), std::string::npos) << json;
    EXPECT_NE(json.find("\"slowFrames\": [[7, 2.2500], [30, 5.5000]]"), std::string::npos) << json;
    EXPECT_NE(
        json.find("\"graphics\": { \"setting\": \"Auto\", \"level\": \"Low\", \"samples\": 0, "
                  "\"renderScale\": 0.85"),
        std::string::npos)
        << json;
    // Costs of 10.0 read as the top of their step, 10.10. The 99th of the 100 costs is a 30.0,
    // whose step ends at 30.1, yet 30.00 is expected: the exact maximum caps it.
    EXPECT_NE(
        json.find("\"windowFrames\": 100, \"frameCostMs\": { \"median\": 10.10, \"p99\": 30.00, "
                  "\"max\": 30.00 }"),
        std::string::npos)
        << json;
}

}  // namespace
