/*
 * Turns click and tap times into one delay and keeps it in the settings store. `Evaluate` is pure
 * arithmetic: it pairs taps with clicks, takes the median offset and accepts or rejects it.
 * `Apply` writes an accepted result only, and `StoredOffsetSeconds` reads it back. Both reading
 * paths check the bounds again, since the stored value may not have come from `Apply`.
 */
#include "game/music/sync_calibration.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"

namespace sync_calibration {

Result Evaluate(const std::vector<double>& clicks, const std::vector<double>& taps,
                double interval) {
    Result r;
    const double window = interval / 2;
    std::vector<double> offsets;
    size_t t = 0;
    // With clicks from 10.0 s and an interval of 0.8 s, taps before 9.6 s are early.
    if (!clicks.empty())
        while (t < taps.size() && taps[t] < clicks.front() - window) {
            ++r.early;
            ++t;
        }
    for (double click : clicks) {
        // Taps left over from the previous click's window belong to no click.
        while (t < taps.size() && taps[t] < click - window)
            ++t;
        // The window is half open, so a tap exactly between two clicks goes to the later one. A
        // tap is used at most once, and a second tap in the same window is skipped by the next
        // click's loop.
        if (t < taps.size() && taps[t] < click + window) {
            offsets.push_back(taps[t] - click);
            ++t;
        }
    }
    r.matched = int(offsets.size());
    if (r.matched < kMinTaps) {
        r.reason = fmt::format("only {} of {} clicks had a tap (at least {} are needed)", r.matched,
                               clicks.size(), kMinTaps);
        return r;
    }
    std::sort(offsets.begin(), offsets.end());
    const size_t n = offsets.size();
    // The median keeps one stray tap from shifting the result: offsets of 80, 100, 120, 140 and
    // 500 ms give 120, where the mean would be 188.
    const double median = n % 2 ? offsets[n / 2] : (offsets[n / 2 - 1] + offsets[n / 2]) / 2;
    r.offsetMs = float(median * 1000);
    // `offsetMs` stays filled in on this rejection, so callers must look at `ok` first.
    if (std::fabs(r.offsetMs) > kMaxOffsetMs) {
        r.reason = fmt::format(
            "the taps were {:.0f} ms off the clicks, more than the {:.0f} ms "
            "a delay can be",
            r.offsetMs, kMaxOffsetMs);
        return r;
    }
    r.ok = true;
    return r;
}

namespace {

float StoredMs() {
    const float ms = SettingsStore::GetFloat(kOffsetKey, 0);
    // Same bounds as `StoredOffsetSeconds` but silent, because `Apply` logs a line of its own.
    return std::isfinite(ms) && std::fabs(ms) <= kMaxOffsetMs ? ms : 0.0f;
}

}  // namespace

double StoredOffsetSeconds() {
    if (!SettingsStore::HasKey(kOffsetKey)) return 0;
    const float ms = SettingsStore::GetFloat(kOffsetKey, 0);
    // A NaN is not greater than the limit, so the finite check has to catch it.
    if (!std::isfinite(ms) || std::fabs(ms) > kMaxOffsetMs) {
        Log::Warning(
            "Sync: the stored offset {} ms is out of bounds (at most {:.0f} ms); 0 is used", ms,
            kMaxOffsetMs);
        return 0;
    }
    return ms / 1000.0;
}

float Apply(const Result& result) {
    if (!result.ok) {
        const float kept = StoredMs();
        Log::Warning("Sync: {}; the offset stays at {:.0f} ms", result.reason, kept);
        return kept;
    }
    SettingsStore::SetFloat(kOffsetKey, result.offsetMs);
    Log::Info("Sync: the offset is now {:.0f} ms (median of {} taps)", result.offsetMs,
              result.matched);
    return result.offsetMs;
}

}  // namespace sync_calibration
