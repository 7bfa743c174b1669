/*
 * Turns the audio output's clock into bars, beats and waiting times. Update handles the pause and
 * then calls RefreshSongTime, which stores `songTime`; the position and boundary methods compute
 * from that stored value, so their answers agree within a frame. Bar and beat lengths come from
 * the static `loadedTempo`, so loading one clock changes them for every other clock too. A new
 * `tempo` takes effect only through LoadTiming.
 */
#include "game/music/music_timing.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/music/audio_analyzer.h"
#include "game/music/sync_calibration.h"
#include "game/services/game_event.h"

float MusicTiming::SecPerBar() {
    // At 120 beats per minute a bar lasts 4 / 2 = 2 s. The tempo must be above 0, since the
    // position methods divide by this length.
    return 4.0f / (loadedTempo / 60.0f);
}

float MusicTiming::SecPerBeat() {
    return 1.0f / (loadedTempo / 60.0f);
}

int MusicTiming::RawBarPosition() const {
    // Song time is negative while the clock is still below `syncOffset`; the clamp reports bar 0
    // then.
    return std::max(0, Mathf::FloorToInt(songTime / SecPerBar()));
}

int MusicTiming::BarPosition() {
    if (startingBar == 0) startingBar = RawBarPosition();
    return RawBarPosition() - startingBar;
}

int MusicTiming::BeatPosition() const {
    return std::max(0, Mathf::FloorToInt(songTime / SecPerBeat()));
}

void MusicTiming::LoadTiming() {
    // Must precede RawBarPosition below, which divides by the bar length of the loaded tempo.
    // `songTime` is not read afresh here, so a changed `syncOffset` shows only after the next
    // RefreshSongTime.
    loadedTempo = tempo;
    Main = this;
    syncOffset = sync_calibration::StoredOffsetSeconds();
    startingBar = RawBarPosition();
    if (analyzer) {
        analyzer->FetchBasicData();
        analyzer->LoadSamples();
    }
}

float MusicTiming::NextBarTime() const {
    return SecPerBar() * float(RawBarPosition() + 1);
}

float MusicTiming::NextBarTime(float& offset) const {
    float t = NextBarTime();
    offset = std::max(0.0f, t - songTime);
    return t;
}

float MusicTiming::NextSetTime() const {
    // With 2 s bars and song time 5 s, the current bar is 2 and the answer is 2 x 6 = 12 s.
    return SecPerBar() * float(RawBarPosition() + 4);
}

float MusicTiming::NextSetTime(float& offset) const {
    float t = NextSetTime();
    offset = Mathf::Clamp(t - songTime, 0.0f, t);
    return t;
}

float MusicTiming::NextBeatTime() const {
    return SecPerBeat() * float(BeatPosition() + 1);
}

float MusicTiming::TimeTillBoundary(float noteLength, TempoMarker* marker) const {
    // With 0.5 s notes at 120 beats per minute and song time 3.2 s, `k` is 6 and the next boundary
    // 3.5 s: a beat line, 0.3 s away.
    const int k = Mathf::FloorToInt(songTime / noteLength);
    const float next = noteLength * float(k + 1);
    if (marker) {
        // Every bar line is also a beat line, so the bar is tested first. The times are products
        // of different floats, hence the approximate comparison.
        if (Mathf::Approximately(next, NextBarTime()))
            *marker = TempoMarker::BAR;
        else if (Mathf::Approximately(next, NextBeatTime()))
            *marker = TempoMarker::BEAT;
        else
            *marker = TempoMarker::NONE;
    }
    return std::max(0.0f, next - songTime);
}

float MusicTiming::TimeTillNextNote(int noteDivision) const {
    return TimeTillBoundary((1.0f / float(noteDivision)) * SecPerBar(), nullptr);
}

float MusicTiming::TimeTillNextNote(int count, int noteDivision) const {
    // The casts keep the fraction: 3/8 would be 0 in integers, but here gives 0.75 s with 2 s
    // bars.
    return TimeTillBoundary((float(count) / float(noteDivision)) * SecPerBar(), nullptr);
}

float MusicTiming::TimeTillNextNote(int count, int noteDivision, TempoMarker& marker) const {
    return TimeTillBoundary((float(count) / float(noteDivision)) * SecPerBar(), &marker);
}

float MusicTiming::TimeTillNextNote(int count, float note, TempoMarker& marker) const {
    return TimeTillBoundary((float(count) * note) * SecPerBar(), &marker);
}

void MusicTiming::Awake() {
    LoadTiming();
}

void MusicTiming::Update() {
    if (GameManager::isPaused) {
        if (src) src->Pause();
        AudioListener::pause = pausedListener_ = true;
    } else {
        // Switched off even while the song plays: a scene loaded after a game ended paused
        // starts its song under the listener pause it inherited.
        AudioListener::pause = pausedListener_ = false;
        if (src && !src->isPlaying()) src->UnPause();
    }
    // Runs in both cases, so bars that begin during a pause are raised too.
    RefreshSongTime();
}

void MusicTiming::OnDisable() {
    // The listener pause belongs to the game's pause: it must not outlive the scene (a menu
    // without a clock would stay silent).
    if (pausedListener_) AudioListener::pause = pausedListener_ = false;
}

void MusicTiming::RefreshSongTime() {
    songTime = static_cast<float>(AudioSettings::smoothDspTime() - syncOffset);
    const int bar = RawBarPosition();
    // A jump from bar 3 to bar 7 raises the event once. `lastBar` starts at 0, so bar 0 itself
    // raises nothing.
    if (bar > lastBar) {
        if (nextBar) nextBar->Raise();
        lastBar = bar;
    }
}
