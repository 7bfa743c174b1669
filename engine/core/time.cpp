#include "engine/core/time.h"

#include <ctime>

int Time::WallClockSecond() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_sec % 60;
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
}
