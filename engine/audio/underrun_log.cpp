/*
 * Warns on the first rise of the under-run count after a quiet spell. A rise within a second of
 * the last, say at 5.8 s after 5.0 s, only prolongs the burst.
 */
#include "engine/audio/underrun_log.h"

#include "engine/core/log.h"

bool UnderrunLog::Note(uint64_t total, double dspSeconds) {
    if (total <= seen_) {
        if (inBurst_ && dspSeconds - lastAt_ > kQuietSeconds) inBurst_ = false;
        return false;
    }
    const bool newBurst = !inBurst_ || dspSeconds - lastAt_ > kQuietSeconds;
    seen_ = total;
    lastAt_ = dspSeconds;
    inBurst_ = true;
    if (!newBurst) return false;
    ++lines_;
    Log::Warning(
        "Audio: output under-run at {:.2f} s: the sound device was not given its buffer in time "
        "({} so far)",
        dspSeconds, total);
    return true;
}
