/*
 * Fits a straight line of time against beat number through the taps; its slope gives the tempo and
 * its start the downbeat. The median gap serves as a first guess of the beat, used only to number
 * the taps before the fit.
 */
#include "game/music/tap_tempo.h"

#include <algorithm>
#include <cmath>

namespace tap_tempo {

Result Fit(const std::vector<double>& taps) {
    Result r;
    if (int(taps.size()) < kTaps) {
        r.reason = "tap along for eight bars (" + std::to_string(kTaps) + " beats)";
        return r;
    }
    std::vector<double> gaps;
    for (size_t i = 1; i < taps.size(); ++i)
        gaps.push_back(taps[i] - taps[i - 1]);
    std::vector<double> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() / 2), sorted.end());
    const double beat = sorted[sorted.size() / 2];
    // Written as a negation so that a NaN is refused as well.
    if (!(beat > 0)) {
        r.reason = "the taps came all at once";
        return r;
    }
    std::vector<double> index{0};
    for (double g : gaps)
        index.push_back(index.back() + std::max(1.0, std::round(g / beat)));
    double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < taps.size(); ++i) {
        n += 1;
        sx += index[i];
        sy += taps[i];
        sxx += index[i] * index[i];
        sxy += index[i] * taps[i];
    }
    const double step = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double start = (sy - step * sx) / n;
    double squares = 0;
    for (size_t i = 0; i < taps.size(); ++i) {
        const double e = taps[i] - (start + step * index[i]);
        squares += e * e;
    }
    r.bpm = 60 / step;
    r.downbeatSeconds = start;
    if (!(r.bpm >= 40 && r.bpm <= 250)) {
        r.reason = "the taps make no tempo between 40 and 250 beats a minute";
        return r;
    }
    // A root mean square, so a few large misses weigh more than many small ones.
    if (std::sqrt(squares / n) > 0.06) {
        r.reason = "the taps were too uneven; tap on every beat";
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace tap_tempo
