#pragma once

#include "engine/core/log.h"

/// Fuzz inputs are mostly refused, each with a log line: keep those out of the fuzzer's output.
inline void QuietLog() {
    static const bool quiet = [] {
        Log::SetEcho(false, false);
        return true;
    }();
    (void)quiet;
}
