/*
 * Makes a click track, finds the clicks again in a recording of it and measures their distance
 * from the beat lines. ClickSong and FindOnsets depend on each other through the click's shape:
 * because the attack is the loudest point, the one sample that crosses the threshold gives both
 * the time and the accent, which Compare then checks.
 */
#include "tools/sync_measure/click_song.h"

#include <algorithm>
#include <cmath>

namespace sync_measure {

std::vector<float> ClickSong(double tempo, int bars) {
    constexpr int kRate = 48000;
    constexpr double kTwoPi = 6.283185307179586;
    const double beat = 60.0 / tempo * kRate;
    std::vector<float> s(size_t(std::llround(4 * bars * beat)), 0.0f);
    for (int k = 0; k < 4 * bars; ++k) {
        // Rounded from k each time, so fractions do not add up: at 132 BPM a beat is 21818.18
        // frames and beat 4 starts at 87273, not at 4 * 21818 = 87272.
        const auto start = size_t(std::llround(k * beat));
        const double level = k % 4 == 0 ? kBarClick : kBeatClick;
        for (int i = 0; i < kRate / 100 && start + size_t(i) < s.size(); ++i)
            s[start + size_t(i)] =
                float(level * std::cos(kTwoPi * 2000.0 * i / kRate) * std::exp(-i / 96.0));
    }
    return s;
}

std::vector<Onset> FindOnsets(const std::vector<float>& samples, float gain, float threshold) {
    constexpr int kQuiet = 480;
    const float middle = gain * (kBarClick + kBeatClick) / 2;
    std::vector<Onset> onsets;
    int quiet = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const float x = std::fabs(samples[i]);
        if (x >= threshold && quiet >= kQuiet) onsets.push_back({int64_t(i), x > middle});
        // A sample of 1e-3 or more restarts the count, so the rest of a click cannot pass as a new
        // onset.
        quiet = x < 1e-3f ? quiet + 1 : 0;
    }
    return onsets;
}

Errors Compare(const std::vector<Onset>& onsets, int64_t offsetFrames, double secPerBeat,
               int rate) {
    Errors e;
    std::vector<double> abs;
    double firstSum = 0, lastSum = 0;
    int firstCount = 0, lastCount = 0;
    const double end = onsets.empty() ? 0 : double(onsets.back().frame + offsetFrames) / rate;
    for (const Onset& o : onsets) {
        const double t = double(o.frame + offsetFrames) / rate;
        // The nearest line is taken, so an error never exceeds half a beat; a click later than
        // that counts against the next line.
        const double k = std::round(t / secPerBeat);
        const double errorMs = (t - k * secPerBeat) * 1000;
        const bool onBar = std::llround(k) % 4 == 0;
        if (onBar != o.bar) ++e.wrongBars;
        abs.push_back(std::fabs(errorMs));
        // In recordings shorter than two minutes the two windows overlap, and an onset can enter
        // both sums.
        if (t < 60) firstSum += errorMs, ++firstCount;
        if (t > end - 60) lastSum += errorMs, ++lastCount;
    }
    e.count = int(abs.size());
    if (abs.empty()) return e;
    std::sort(abs.begin(), abs.end());
    e.maxMs = abs.back();
    e.medianMs =
        abs.size() % 2 ? abs[abs.size() / 2] : (abs[abs.size() / 2 - 1] + abs[abs.size() / 2]) / 2;
    e.firstMinuteMs = firstCount ? firstSum / firstCount : 0;
    e.lastMinuteMs = lastCount ? lastSum / lastCount : 0;
    return e;
}

}  // namespace sync_measure
