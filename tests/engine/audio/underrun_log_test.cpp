#include "engine/audio/underrun_log.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

// Under-runs as the frames see them: (total so far, output clock). One line per burst.
TEST(UnderrunLog, OneLinePerBurst) {
    Log::SetEcho(false, false);
    Log::Clear();
    UnderrunLog log;
    struct Step {
        uint64_t total;
        double at;
        bool line;
    };
    const Step steps[] = {
        {0, 0.1, false},                   // none yet
        {1, 2.0, true},                    // a burst begins
        {4, 2.1, false},                   // the same burst, buffer after buffer
        {4, 2.5, false}, {9, 2.9, false},  // still within a second of the last
        {9, 5.0, false},                   // quiet: the burst is over
        {10, 5.2, true},                   // a new one
        {11, 9.0, true},                   // and another, long after
    };
    for (const Step& s : steps)
        EXPECT_EQ(log.Note(s.total, s.at), s.line) << s.total << " at " << s.at;
    EXPECT_EQ(log.lines(), 3);
    EXPECT_EQ(Log::WarningCount(), 3);
    EXPECT_TRUE(Log::Contains("Audio: output under-run at 2.00 s"));
    EXPECT_TRUE(Log::Contains("(11 so far)"));
}

}  // namespace
