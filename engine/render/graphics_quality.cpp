#include "engine/render/graphics_quality.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

struct Rung {
    RenderQuality quality;
    GraphicsLevel level;
    // What a frame costs here against Low at full resolution where pixels are the cost (a
    // software rasteriser: multisampling there costs 2 to 3 times, a scale its square).
    double cost;
};

// Highest quality first. Below Low at full resolution the render scale lowers the scene's
// pixels while the UI stays sharp.
constexpr std::array<Rung, 6> kLadder{{
    {{4, 1.0f}, GraphicsLevel::HIGH, 3.0},
    {{2, 1.0f}, GraphicsLevel::MEDIUM, 2.2},
    {{0, 1.0f}, GraphicsLevel::LOW, 1.0},
    {{0, 0.85f}, GraphicsLevel::LOW, 0.72},
    {{0, 0.7f}, GraphicsLevel::LOW, 0.49},
    {{0, 0.55f}, GraphicsLevel::LOW, 0.3},
}};
constexpr int kFirstLow = 2;
constexpr int kLast = int(kLadder.size()) - 1;

// Over budget: the window's median is over it, or a fifth of its frames are well over it (the
// frames a player sees as stutter: a page missing every fourth refresh runs at 48 frames a
// second with a median frame on time). Room: nearly every frame, costed as the step above would
// cost it, fits in 90 % of the budget.
constexpr double kOverFactor = 1.0;
constexpr double kStutterFactor = 1.35;
constexpr double kRoomFactor = 0.9;
// Windows (of half a second) in a row before a step: down quickly, up slowly.
constexpr int kDownWindows = 2;
constexpr int kFirstUpWait = 6;
constexpr int kMaxUpWait = 480;  // four minutes
// A step up taken back within this many windows doubles the wait before the next try. One
// whose frames cost this many budgets at the median is not tried again: a GPU's work behind
// the calls (a browser's, in another process) can make a step up look cheap, and one at a
// third of the frame rate is a try every player sees.
constexpr int kFailedUpWindows = 20;
constexpr double kFarOverFactor = 1.5;
constexpr int kNever = 1 << 30;
// A judgement window ends at its frames, or early when its frames add up to this many budgets
// (half a second): slow frames are judged as soon as fast ones.
constexpr int kMinWindowFrames = 10;
// A step down is judged after this many windows: it has helped when the median frame costs at
// most this share of what it did before. One that did not is barred for a minute, then two, ...
constexpr int kCheckWindows = 2;
constexpr double kHelpedFactor = 0.9;
constexpr int kFirstDownHold = 60;
constexpr int kMaxDownHold = 960;

double Percentile(std::vector<double> v, double p) {
    size_t i = std::min(v.size() - 1, size_t(double(v.size()) * p));
    std::nth_element(v.begin(), v.begin() + long(i), v.end());
    return v[i];
}

}  // namespace

std::optional<GraphicsLevel> ParseGraphicsLevel(std::string_view text) {
    std::string lower;
    for (char c : text)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    for (GraphicsLevel l :
         {GraphicsLevel::AUTO, GraphicsLevel::LOW, GraphicsLevel::MEDIUM, GraphicsLevel::HIGH}) {
        std::string name = GraphicsLevelName(l);
        name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
        if (lower == name) return l;
    }
    return std::nullopt;
}

const char* GraphicsLevelName(GraphicsLevel level) {
    switch (level) {
        case GraphicsLevel::AUTO:
            return "Auto";
        case GraphicsLevel::LOW:
            return "Low";
        case GraphicsLevel::MEDIUM:
            return "Medium";
        case GraphicsLevel::HIGH:
            return "High";
    }
    return "Auto";
}

bool IsSoftwareRenderer(std::string_view renderer) {
    std::string lower;
    for (char c : renderer)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swiftshader"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

QualityGovernor::QualityGovernor(GraphicsLevel level, bool software)
    : level_(level),
      upWait_(kLadder.size(), kFirstUpWait),
      enteredAt_(kLadder.size(), 0),
      downHold_(kLadder.size(), kFirstDownHold),
      downBlockedUntil_(kLadder.size(), 0) {
    switch (level) {
        case GraphicsLevel::HIGH:
            lowest_ = highest_ = 0;
            break;
        case GraphicsLevel::MEDIUM:
            lowest_ = highest_ = 1;
            break;
        case GraphicsLevel::LOW:
            highest_ = kFirstLow;
            lowest_ = kLast;
            break;
        case GraphicsLevel::AUTO:
            highest_ = 0;
            lowest_ = kLast;
            break;
    }
    step_ = level == GraphicsLevel::AUTO && software ? kFirstLow : highest_;
    window_.reserve(kWindowFrames);
}

void QualityGovernor::SetPixelsAt(GraphicsLevel level, double pixels) {
    if (pixels > 0) pixels_[size_t(level)] = pixels;
}

double QualityGovernor::Cost(int step) const {
    const Rung& r = kLadder[size_t(step)];
    return r.cost * pixels_[size_t(r.level)];
}

std::vector<RenderQuality> QualityGovernor::reachable() const {
    std::vector<RenderQuality> out;
    for (int s = highest_; s <= lowest_; ++s)
        out.push_back(kLadder[size_t(s)].quality);
    return out;
}

RenderQuality QualityGovernor::quality() const {
    return kLadder[size_t(step_)].quality;
}

GraphicsLevel QualityGovernor::levelInUse() const {
    return kLadder[size_t(step_)].level;
}

void QualityGovernor::Step(int to, double median) {
    // A step up that did not hold: wait longer before trying that step again.
    if (to > step_ && windowsJudged_ - enteredAt_[size_t(step_)] <= kFailedUpWindows) {
        int& wait = upWait_[size_t(step_)];
        const bool far = enteredUp_ && median >= kBudgetMs * kFarOverFactor;
        wait = far || wait == kNever ? kNever : std::min(kMaxUpWait, wait * 2);
    }
    enteredUp_ = to < step_;
    step_ = to;
    enteredAt_[size_t(step_)] = windowsJudged_;
    overWindows_ = roomWindows_ = 0;
    checkWindows_ = 0;
    ++changes_;
}

bool QualityGovernor::AddFrame(double ms) {
    if (lowest_ == highest_) return false;
    window_.push_back(ms);
    windowMs_ += ms;
    const int frames = int(window_.size());
    if (frames < kWindowFrames &&
        (frames < kMinWindowFrames || windowMs_ < kBudgetMs * kWindowFrames))
        return false;
    windowMs_ = 0;
    const double median = Percentile(window_, 0.5);
    const double fifthWorst = Percentile(window_, 0.8);
    const double high = Percentile(window_, 0.95);
    window_.clear();
    ++windowsJudged_;
    // A step down that left the frames as dear as before, the median and the late fifth alike
    // (the time goes elsewhere: the CPU, a busy machine), is taken back, and that step is not
    // taken again for a while.
    if (checkWindows_ > 0 && --checkWindows_ == 0 && median > costBeforeDown_ * kHelpedFactor &&
        fifthWorst > lateBeforeDown_ * kHelpedFactor) {
        const int from = step_ - 1;
        downHold_[size_t(from)] = std::min(kMaxDownHold, downHold_[size_t(from)] * 2);
        downBlockedUntil_[size_t(from)] = windowsJudged_ + downHold_[size_t(from)];
        Step(from, median);
        return true;
    }
    const bool over = median > kBudgetMs * kOverFactor || fifthWorst > kBudgetMs * kStutterFactor;
    const double above = step_ > 0 ? Cost(step_ - 1) / Cost(step_) : 1;
    const bool room = high * above < kBudgetMs * kRoomFactor;
    overWindows_ = over ? overWindows_ + 1 : 0;
    roomWindows_ = room ? roomWindows_ + 1 : 0;
    if (overWindows_ >= kDownWindows && step_ < lowest_ &&
        windowsJudged_ >= downBlockedUntil_[size_t(step_)]) {
        costBeforeDown_ = median;
        lateBeforeDown_ = fifthWorst;
        Step(step_ + 1, median);
        checkWindows_ = kCheckWindows;
        return true;
    }
    if (step_ > highest_ && roomWindows_ >= upWait_[size_t(step_ - 1)] &&
        upWait_[size_t(step_ - 1)] < kNever) {
        Step(step_ - 1, median);
        return true;
    }
    return false;
}
