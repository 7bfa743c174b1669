#pragma once

// The "Graphics" setting and what it makes of the frame: how many samples a pixel gets and at
// what share of the screen's resolution the 3D scene is drawn. Auto moves between them by the
// frame times it measures; the fixed levels hold still (Low only moves its render scale).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class GraphicsLevel { AUTO, LOW, MEDIUM, HIGH };

/// "Auto", "Low", "Medium", "High" (any case); nothing for another word.
std::optional<GraphicsLevel> ParseGraphicsLevel(std::string_view text);
/// "Auto", "Low", "Medium" or "High".
const char* GraphicsLevelName(GraphicsLevel level);

/// What one frame is drawn with. `scale` applies to the 3D scene only (the screen overlay, the
/// UI and its text, is always drawn at full resolution) and only without multisampling.
struct RenderQuality {
    int samples = 4;
    float scale = 1;
    bool operator==(const RenderQuality&) const = default;
};

/// Whether a GL renderer string names a software rasteriser (llvmpipe, softpipe, SwiftShader).
bool IsSoftwareRenderer(std::string_view renderer);

/// Chooses the quality frame by frame from the frames' costs. The steps form one ladder from
/// High (4x) through Medium (2x) to Low at full and then lower render scales; a level keeps to
/// its own steps, Auto to all of them. It steps down while frames stay over budget and up when
/// they leave plenty of room; a step up that has to be taken back is tried again only after
/// twice the wait, so two steps never flicker, and one far over budget is not tried again. A step
/// down that does not make the frames cheaper (they are dear for another reason) is taken back and
/// barred for a while.
class QualityGovernor {
  public:
    /// `software`: the renderer is a software rasteriser, where Auto starts at Low.
    QualityGovernor(GraphicsLevel level, bool software);

    /// Notes one frame's cost (from its start to its picture shown, waits for the display's
    /// refresh excluded where they can be) in milliseconds. True when the quality changed.
    bool AddFrame(double ms);

    /// Drawing-buffer pixels at `level` against Low's: a browser sizes its canvas by the level
    /// (at a pixel ratio of 3, High draws 9 times Low's pixels), so a step up there costs that
    /// much more than its multisampling alone. 1 for each level unless set.
    void SetPixelsAt(GraphicsLevel level, double pixels);

    RenderQuality quality() const;
    /// Every quality this level may step to, the current one included, highest first.
    std::vector<RenderQuality> reachable() const;
    GraphicsLevel level() const { return level_; }
    /// The level whose steps the current quality belongs to: Low, Medium or High.
    GraphicsLevel levelInUse() const;
    /// Steps taken so far, down and up.
    int changes() const { return changes_; }

    static constexpr double kBudgetMs = 1000.0 / 60.0;
    /// Frames in one judgement of the recent costs (fewer when they are slow: half a second).
    static constexpr int kWindowFrames = 30;

  private:
    /// `median`: the frame cost of the window that made the step.
    void Step(int to, double median);
    /// A step's cost against Low at full resolution, its level's pixels included.
    double Cost(int step) const;

    GraphicsLevel level_;
    int lowest_ = 0, highest_ = 0;  // the steps this level may use, highest first
    int step_ = 0;
    bool enteredUp_ = false;  // the current step was reached by a step up
    int changes_ = 0;
    std::vector<double> window_;
    double windowMs_ = 0;
    int windowsJudged_ = 0;
    int overWindows_ = 0, roomWindows_ = 0;
    /// Per step: windows of room needed before stepping up to it, and when it was last entered.
    std::vector<int> upWait_;
    std::vector<int> enteredAt_;
    /// Per step: how long a step down from it that did not help bars the next, and until when.
    std::vector<int> downHold_;
    std::vector<int> downBlockedUntil_;
    int checkWindows_ = 0;
    double costBeforeDown_ = 0;
    double lateBeforeDown_ = 0;
    /// Indexed by `GraphicsLevel`.
    std::array<double, 4> pixels_{1, 1, 1, 1};
};
