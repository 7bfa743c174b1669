#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/synth/wav.h"

namespace synth {

inline constexpr int SAMPLE_RATE = 48000;
inline constexpr int STEPS_PER_BAR = 16;

/// What plays in one eight-bar section.
struct Section {
    char name;  // 'I'ntro, 'V'erse, 'C'horus, 'B'ridge, 'O'utro: sections of a name share a tune
    bool snare = true;
    int hats = 1;  // 0 none, 1 eighths, 2 sixteenths
    bool bass = true;
    bool chords = true;
    bool stabs = false;  // chords as short rhythmic stabs instead of held pads
    bool lead = true;
    bool arp = false;
};

/// One song of the game: its tempo, key, harmony and form. The kick plays on every beat of
/// every bar, so the low spectrum bands pulse on the beat from the first sample.
struct SongSpec {
    std::string id;  // file names: songs/<id>.wav, lyrics/<id>.txt
    std::string title;
    int tempo;     // beats per minute, four beats a bar
    int rootMidi;  // key note of the chords' octave
    bool minor;
    std::array<int, 4> progression;  // scale degree of each bar's chord, repeating
    std::array<int, 4> bridgeProgression;
    std::vector<Section> form;        // eight bars each
    std::array<int, 16> bassPattern;  // per sixteenth: -1 rest, else semitones above the root
    uint32_t seed;
    float leadDuty;  // pulse width of the lead voice

    int bars() const { return static_cast<int>(form.size()) * 8; }
    /// Whole samples: the tempos are chosen so that 48000 * 240 / tempo divides exactly.
    int64_t samplesPerBar() const { return int64_t(SAMPLE_RATE) * 240 / tempo; }
    int64_t samplesPerStep() const { return samplesPerBar() / STEPS_PER_BAR; }
    bool HasExactGrid() const {
        return (int64_t(SAMPLE_RATE) * 240) % tempo == 0 && samplesPerBar() % STEPS_PER_BAR == 0;
    }
};

/// The game's songs, in menu order.
const std::vector<SongSpec>& Songs();

/// Renders the first `bars` bars (all when negative) as 48 kHz stereo. Pure and deterministic.
Audio RenderSong(const SongSpec& song, int bars = -1);

}  // namespace synth
