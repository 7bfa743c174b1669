#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioAnalyzer;
class AudioSource;
class GameEvent;

/// Note lengths as fractions of one bar.
struct Note {
    static constexpr float WHOLE = 1.0f;
    static constexpr float N2 = 0.5f;
    static constexpr float N4 = 0.25f;
    static constexpr float N8 = 0.125f;
    static constexpr float N16 = 0.0625f;
    static constexpr float N32 = 0.03125f;
    static constexpr float N64 = 0.015625f;
};

/// What kind of grid line a note boundary falls on.
enum class TempoMarker { NONE = 0, BEAT = 1, BAR = 2 };

/// The bar-and-beat clock of a game scene. Song time is the audio output's DSP clock (the frame
/// being heard, see `AudioSettings::smoothDspTime`), so the
/// bar grid is fixed to the audio output (bar 0 began when the output started), keeps running
/// while the game is paused, and never steps backwards. Every length comes from the class-wide
/// `loadedTempo` of the clock loaded last, four beats to the bar. Lengths are seconds of song
/// time, computed in single precision.
class MusicTiming : public Component {
  public:
    /// Tempo (beats per minute) of the most recently loaded clock.
    static inline float loadedTempo = 120;
    /// The most recently loaded clock.
    static inline Ref<MusicTiming> Main;

    /// Beats per minute; song selection overwrites it before it reloads the clock.
    float tempo = 120;
    /// The bar from which `BarPosition` counts; captured lazily while it is 0.
    int startingBar = 0;
    /// Highest bar for which `nextBar` has been raised.
    int lastBar = 0;
    float songTime = 0;
    /// The song's source, paused and resumed with the game.
    Ref<AudioSource> src;
    /// Raised once at the start of each new bar (once after a skipped stretch).
    Ref<GameEvent> nextBar;
    /// Told to reload whenever the clock loads.
    Ref<AudioAnalyzer> analyzer;
    /// The player's calibrated delay in seconds, taken from the settings store when the clock
    /// loads: song time runs that much behind the heard clock, for what the games show and
    /// judge; the audio is not moved. 0 unless the player calibrated.
    double syncOffset = 0;

    static float SecPerBar();
    static float SecPerBeat();
    /// Whole bars of song time (never negative).
    int RawBarPosition() const;
    /// Bars since `startingBar`; while `startingBar` is 0 each read first sets it to the raw
    /// bar, so the first read that sees a bar above 0 fixes it and answers 0.
    int BarPosition();
    /// Whole beats of song time (never negative).
    int BeatPosition() const;

    /// Publishes this clock and its tempo, reads the player's delay, captures the starting bar
    /// from the current song time and reloads the analyser.
    void LoadTiming();
    float NextBarTime() const;
    /// `offset` is the time left until then, at least 0.
    float NextBarTime(float& offset) const;
    /// The start of the bar four bars after the current one.
    float NextSetTime() const;
    /// `offset` is the time left until then, within [0, that time].
    float NextSetTime(float& offset) const;
    float NextBeatTime() const;
    /// Seconds until the next boundary of notes 1/`noteDivision` bar long. Boundaries lie on
    /// multiples of the note length from song time 0; on a boundary the answer is a whole note.
    float TimeTillNextNote(int noteDivision) const;
    /// Notes `count`/`noteDivision` bars long.
    float TimeTillNextNote(int count, int noteDivision) const;
    /// The same; `marker` tells whether the boundary is the next bar or beat line (BAR first).
    float TimeTillNextNote(int count, int noteDivision, TempoMarker& marker) const;
    /// Notes `count` x `note` bars long (`note` a `Note` constant).
    float TimeTillNextNote(int count, float note, TempoMarker& marker) const;

    /// Reads the heard DSP clock, less `syncOffset`, into `songTime` and raises `nextBar` when
    /// a new bar has begun.
    void RefreshSongTime();

    void Awake() override;
    /// Pauses the song and the listener while the game is paused, and resumes them after.
    void Update() override;
    /// Releases a listener pause this clock switched on.
    void OnDisable() override;

  private:
    float TimeTillBoundary(float noteLength, TempoMarker* marker) const;

    bool pausedListener_ = false;
};
