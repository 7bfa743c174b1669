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

// Frames whose cost is mostly per pixel: `perPixel` ms at full resolution without
// multisampling, half as much again per pair of samples, plus 2 ms of the rest.
double PixelCost(const QualityGovernor& g, double perPixel) {
    const RenderQuality q = g.quality();
    return 2 + perPixel * double(q.scale * q.scale) * (1 + 0.25 * q.samples);
}

int FeedCosts(QualityGovernor& g, double perPixel, int windows) {
    int steps = 0;
    for (int i = 0; i < windows * QualityGovernor::kWindowFrames; ++i)
        steps += g.AddFrame(PixelCost(g, perPixel)) ? 1 : 0;
    return steps;
}

TEST(QualityGovernorTest, AutoStartsByTheRendererAndStepsDownWhileFramesStayOverBudget) {
    EXPECT_EQ(QualityGovernor(GraphicsLevel::AUTO, false).levelInUse(), GraphicsLevel::HIGH);
    QualityGovernor g(GraphicsLevel::AUTO, true);
    EXPECT_EQ(g.quality(), (RenderQuality{0, 1}));
    // Half a second of slow frames (a scene load), one window, is no reason to step.
    int steps = 0;
    for (int i = 0; i < 17; ++i)
        steps += g.AddFrame(kSlow) ? 1 : 0;
    EXPECT_EQ(steps + Feed(g, kFast / 2, 1), 0);
    // 28 ms of pixels: 0.7 of the resolution (half the pixels) fits, and there it stays.
    FeedCosts(g, 28, 40);
    EXPECT_EQ(g.quality(), (RenderQuality{0, 0.7f}));
    EXPECT_EQ(FeedCosts(g, 28, 400), 0);
    // With room it climbs back up through Low to High.
    FeedCosts(g, 2, 2000);
    EXPECT_EQ(g.levelInUse(), GraphicsLevel::HIGH);
}

TEST(QualityGovernorTest, LowMovesOnlyItsRenderScale) {
    QualityGovernor g(GraphicsLevel::LOW, false);
    FeedCosts(g, 60, 40);
    EXPECT_EQ(g.quality(), (RenderQuality{0, 0.55f}));  // its last step, still over budget
    FeedCosts(g, 2, 2000);
    EXPECT_EQ(g.quality(), (RenderQuality{0, 1}));
}

// Every fourth frame missing the refresh at High (48 frames a second, the median frame on
// time) is stutter a player sees: it steps down, and the step that ends the stutter is kept.
TEST(QualityGovernorTest, EveryFourthFrameLateIsOverBudget) {
    QualityGovernor g(GraphicsLevel::AUTO, false);
    for (int i = 0; i < 8 * QualityGovernor::kWindowFrames; ++i)
        g.AddFrame(g.levelInUse() == GraphicsLevel::HIGH && i % 4 == 3 ? 33.3 : 10);
    EXPECT_EQ(g.levelInUse(), GraphicsLevel::MEDIUM);
}

// A browser's canvas at a pixel ratio of 3 draws Medium at 1.5 and High at 3 pixels a CSS pixel
// against Low's 1: room at Low for Medium's multisampling alone is no room for its pixels.
TEST(QualityGovernorTest, AStepUpCountsTheLevelsOwnPixels) {
    const double lowFrame = 5;  // 2.2 times this fits the budget; 2.25 times that does not
    QualityGovernor plain(GraphicsLevel::AUTO, true);
    Feed(plain, lowFrame, 200);
    EXPECT_NE(plain.levelInUse(), GraphicsLevel::LOW);

    QualityGovernor canvas(GraphicsLevel::AUTO, true);
    canvas.SetPixelsAt(GraphicsLevel::MEDIUM, 1.5 * 1.5);
    canvas.SetPixelsAt(GraphicsLevel::HIGH, 3.0 * 3.0);
    EXPECT_EQ(Feed(canvas, lowFrame, 2000), 0);
    EXPECT_EQ(canvas.quality(), (RenderQuality{0, 1}));
}

// Frames that cost the same at every quality (the time goes elsewhere): a step down is taken
// back, and tried again ever more rarely, so the picture stays at its best.
TEST(QualityGovernorTest, AStepDownThatDoesNotHelpIsTakenBack) {
    QualityGovernor g(GraphicsLevel::AUTO, true);
    int windowsAtStart = 0;
    for (int window = 0; window < 1200; ++window) {
        Feed(g, kSlow, 1);
        windowsAtStart += g.quality() == RenderQuality{0, 1} ? 1 : 0;
    }
    EXPECT_LE(g.changes(), 10);
    EXPECT_GT(windowsAtStart, 1100);
}

// A scene that fits one step but not the next: each step up fails, and the tries grow rarer,
// up to a try every four minutes, so over ten minutes the quality changes only a few times.
TEST(QualityGovernorTest, AStepUpThatFailsIsTriedAgainEverMoreRarely) {
    QualityGovernor g(GraphicsLevel::AUTO, false);
    const double fitsMedium = 9;  // room at Medium for High, but High is a little over budget
    const double justOver = 20;
    std::vector<int> upsAt;
    for (int window = 0; window < 1200; ++window) {
        const double ms = g.levelInUse() == GraphicsLevel::HIGH ? justOver : fitsMedium;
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

// A browser's frames leave its rasterising out: Medium looks nearly free, so High looks cheap,
// and there the page runs at 22 frames a second. It is taken back within about a second and
// not tried again.
TEST(QualityGovernorTest, AStepUpFarOverBudgetIsTakenBackQuicklyAndNotTriedAgain) {
    QualityGovernor g(GraphicsLevel::AUTO, true);
    int framesAtHigh = 0;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        const bool high = g.levelInUse() == GraphicsLevel::HIGH;
        framesAtHigh += high ? 1 : 0;
        g.AddFrame(high ? 45 : 0.5);
    }
    EXPECT_EQ(g.levelInUse(), GraphicsLevel::MEDIUM);
    EXPECT_EQ(g.changes(), 3);  // up to Medium, up to High, back down
    EXPECT_LE(framesAtHigh, 25);
}

}  // namespace
