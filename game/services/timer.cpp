/*
 * Works out whether time is up on demand, from the start, the length and the game clock; the flag
 * is separate state kept by reset and refresh.
 */
#include "game/services/timer.h"

#include "engine/core/time.h"
#include "engine/math/mathf.h"

void Timer::ConstructTimer(float length) {
    timerLength = length;
    // Puts the end at clock 0: a length of 2 starts at -2, so the timer is up once the clock
    // passes 0.
    timerStart = -length;
}

void Timer::ConstructTimer() {
    timerStart = -timerLength;
}

void Timer::SetTimerLength(float length) {
    timerLength = length;
}

void Timer::ResetTimer(bool overrideTimer) {
    if (overrideTimer || !timerOn) timerStart = Time::time;
    timerOn = true;
}

bool Timer::TimerIsUp() const {
    return Time::time > timerStart + timerLength;
}

float Timer::GetTimerPercent() const {
    if (TimerIsUp()) return 0;
    // One second into a length of 2 gives 0.5.
    return Mathf::Clamp01((Time::time - timerStart) / timerLength);
}

void Timer::RefreshTimer() {
    if (timerOn) timerOn = TimerIsUp();
}
