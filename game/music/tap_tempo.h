#pragma once

#include <string>
#include <vector>

/// A tempo and phase from a player's taps along to a song: eight bars of taps, the first on a
/// bar's first beat.
namespace tap_tempo {

/// Taps needed: eight bars of four.
inline constexpr int kTaps = 32;

struct Result {
    bool ok = false;
    double bpm = 0;
    /// Song time of the first tap's beat on the line through all taps: a bar line.
    double downbeatSeconds = 0;
    std::string reason;  // why it was refused, for the screen and the log
};

/// The steady grid closest to the taps (song times in seconds, in order): least squares on
/// (beat, time), each tap's beat counted from the gaps so that a missed tap costs nothing.
/// Refused: fewer than `kTaps` taps, a tempo outside 40 to 250 beats a minute, or taps too
/// uneven (more than 60 ms from the grid on average).
Result Fit(const std::vector<double>& taps);

}  // namespace tap_tempo
