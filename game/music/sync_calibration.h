#pragma once

#include <string>
#include <vector>

/// The player's own delay between a sound leaving the device and their hearing it (headphones,
/// a television), measured by tapping along to clicks. Positive: the player hears late, so the
/// games read the clock that much earlier. Never applied to the audio itself.
namespace sync_calibration {

/// The settings store key: milliseconds, a float.
inline constexpr const char* kOffsetKey = "SyncOffsetMs";
/// Clicks to tap along to, and the time between them.
inline constexpr int kClicks = 8;
inline constexpr double kInterval = 0.8;
/// Fewer matched taps than this say nothing.
inline constexpr int kMinTaps = 5;
/// Larger offsets are not a delay but taps off the beat (a tap more than half an interval away
/// belongs to no click at all).
inline constexpr float kMaxOffsetMs = 300;

struct Result {
    bool ok = false;
    float offsetMs = 0;  // the median of the matched taps' offsets
    int matched = 0;     // clicks that had a tap
    int early = 0;       // taps before the first click's window, left out
    std::string reason;  // why it was rejected, for the log
};

/// Matches each click with the first tap within half an interval of it and takes the median
/// of their offsets (tap - click). Rejected: fewer than `kMinTaps` matches, or a median beyond
/// `kMaxOffsetMs`. Times in seconds, in order.
Result Evaluate(const std::vector<double>& clicks, const std::vector<double>& taps,
                double interval);

/// The stored offset in seconds: 0 when none is stored, and 0 with one log line when the
/// stored value is out of bounds (an edited settings file).
double StoredOffsetSeconds();
/// Stores a result that is `ok` (with one log line); a rejected one keeps the stored offset and
/// logs why. Returns the offset in force afterwards, in milliseconds.
float Apply(const Result& result);

}  // namespace sync_calibration
