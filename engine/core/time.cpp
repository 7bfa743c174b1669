#include "engine/core/time.h"

#include <algorithm>
#include <cmath>
#include <ctime>

int Time::WallClockSecond() {
    if (pinnedSecond_) {
        double since = std::floor(std::max(0.0, unscaledTimeAsDouble));
        return static_cast<int>(std::fmod(*pinnedSecond_ + since, 60.0));
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec % 60;
}

void Time::PinWallClock(uint32_t seed) {
    pinnedSecond_ = static_cast<int>(seed % 60);
}

void Time::Reset() {
    time = 0;
    timeAsDouble = 0;
    deltaTime = 0;
    unscaledTime = 0;
    unscaledTimeAsDouble = 0;
    unscaledDeltaTime = 0;
    fixedDeltaTime = 0.02f;
    fixedTime = 0;
    maximumDeltaTime = 0.333f;
    timeScale = 1;
    frameCount = 0;
    pinnedSecond_.reset();
}
