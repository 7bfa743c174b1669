#include "engine/render/graphics_quality.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double kFast = 6, kSlow = 30;

// Feeds whole judgement windows of frames of `ms` each; returns the steps taken.
int Feed(QualityGovernor& g, double ms, int windows) {
    int steps = 0;
    for (int i = 0; i < windows * QualityGovernor::kWindowFrames; ++i)
        steps += g.AddFrame(ms) ? 1 : 0;
    return steps;
}

TEST(GraphicsLevelTest, NamesReadBackInAnyCaseAndOtherWordsAreRefused) {
    for (GraphicsLevel l :
         {GraphicsLevel::AUTO, GraphicsLevel::LOW, GraphicsLevel::MEDIUM, GraphicsLevel::HIGH})
        EXPECT_EQ(ParseGraphicsLevel(GraphicsLevelName(l)), l);
    EXPECT_EQ(ParseGraphicsLevel("mEdIuM"), GraphicsLevel::MEDIUM);
    for (const char* bad : {"", "ultra", "low ", "2"})
        EXPECT_FALSE(ParseGraphicsLevel(bad).has_value()) << bad;
}

TEST(GraphicsLevelTest, SoftwareRasterisersAreKnownByTheirRendererString) {
    const std::vector<std::pair<const char*, bool>> cases{
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"", false}};
    for (const auto& [name, software] : cases)
        EXPECT_EQ(IsSoftwareRenderer(name), software) << name;
}

TEST(QualityGovernorTest, FixedLevelsHoldTheirQualityWhateverTheFrameTimes) {
    const std::vector<std::pair<GraphicsLevel, RenderQuality>> cases{
        {GraphicsLevel::HIGH, {4, 1}}, {GraphicsLevel::MEDIUM, {2, 1}}};
    for (const auto& [level, quality] : cases) {
        QualityGovernor g(level, true);
        EXPECT_EQ(Feed(g, kSlow, 40) + Feed(g, kFast, 200), 0);
        EXPECT_EQ(g.quality(), quality);
        EXPECT_EQ(g.levelInUse(), level);
    }
}

TEST(QualityGovernorTest, AutoStartsByTheRendererAndStepsDownWhileFramesStayOverBudget) {
    EXPECT_EQ(QualityGovernor(GraphicsLevel::AUTO, false).levelInUse(), GraphicsLevel::HIGH);
    QualityGovernor g(GraphicsLevel::AUTO, true);
    EXPECT_EQ(g.quality(), (RenderQuality{0, 1}));
    // A single slow window (a scene load) is no reason to step.
    EXPECT_EQ(Feed(g, kSlow, 1) + Feed(g, kFast / 2, 1), 0);
    Feed(g, kSlow, 2);
    EXPECT_EQ(g.levelInUse(), GraphicsLevel::LOW);
    EXPECT_LT(g.quality().scale, 1.0f);
    // It never goes below its last step.
    Feed(g, kSlow, 60);
    const RenderQuality lowest = g.quality();
    EXPECT_GE(lowest.scale, 0.5f);
    // With room it climbs back up through Low to High.
    Feed(g, 2, 2000);
    EXPECT_EQ(g.levelInUse(), GraphicsLevel::HIGH);
}

TEST(QualityGovernorTest, LowMovesOnlyItsRenderScale) {
    QualityGovernor g(GraphicsLevel::LOW, false);
    Feed(g, kSlow, 20);
    EXPECT_EQ(g.quality().samples, 0);
    EXPECT_LT(g.quality().scale, 1.0f);
    Feed(g, 2, 2000);
    EXPECT_EQ(g.quality(), (RenderQuality{0, 1}));
}

// A scene that fits one step but not the next: each step up fails, and the tries grow rarer,
// up to a try every four minutes, so over ten minutes the quality changes only a few times.
TEST(QualityGovernorTest, AStepUpThatFailsIsTriedAgainEverMoreRarely) {
    QualityGovernor g(GraphicsLevel::AUTO, false);
    const double fitsMedium = 9;  // room at Medium for High, but High is over budget
    std::vector<int> upsAt;
    for (int window = 0; window < 1200; ++window) {
        const double ms = g.levelInUse() == GraphicsLevel::HIGH ? kSlow : fitsMedium;
        const GraphicsLevel before = g.levelInUse();
        Feed(g, ms, 1);
        if (g.levelInUse() == GraphicsLevel::HIGH && before != GraphicsLevel::HIGH)
            upsAt.push_back(window);
    }
    EXPECT_LE(g.changes(), 16);
    ASSERT_GE(upsAt.size(), 3u);
    for (size_t i = 2; i < upsAt.size(); ++i)
        EXPECT_GE(upsAt[i] - upsAt[i - 1], upsAt[i - 1] - upsAt[i - 2]);
    EXPECT_NE(g.levelInUse(), GraphicsLevel::LOW);
}

}  // namespace
