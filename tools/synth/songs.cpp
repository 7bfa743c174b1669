/*
 * Holds the fixed catalogue of songs as plain data, together with small helpers that build the
 * sections of their forms. Each helper names only the fields that differ from the defaults in
 * Section, and the section's letter also steers the renderer's choice of melody and chords.
 */
#include "tools/synth/song.h"

namespace synth {
namespace {

Section Intro(bool arp = false) {
    return {.name = 'I',
            .snare = false,
            .hats = 1,
            .bass = true,
            .chords = true,
            .lead = false,
            .arp = arp};
}
// Plays on the defaults alone: snare, eighth hats, bass, held chords and lead, with no arpeggio.
Section Verse() {
    return {.name = 'V'};
}
// The letter 'C' also selects the busier lead rhythms in the renderer.
Section Chorus() {
    return {.name = 'C', .hats = 2, .stabs = true, .arp = true};
}
// The letter 'B' switches both chords and lead to bridgeProgression, so changing it would change
// the harmony.
Section Bridge() {
    return {.name = 'B', .hats = 1, .bass = false, .arp = true};
}
Section Outro() {
    return {.name = 'O', .snare = false, .hats = 1, .lead = false, .arp = true};
}

}  // namespace

// Tempos whose bar is a whole number of samples at 48 kHz (and a sixteenth too):
// 96 -> 120000, 120 -> 96000, 144 -> 80000 samples a bar.
const std::vector<SongSpec>& Songs() {
    // Built on the first call and kept until the program ends, so references to its songs stay
    // valid. A new tempo must divide 11520000 samples evenly into bars and sixteenths: 96, 120 and
    // 144 give 7500, 6000 and 5000 samples a step.
    static const std::vector<SongSpec> songs{
        {
            .id = "lantern_road",
            .title = "Lantern Road",
            .tempo = 96,
            .rootMidi = 57,  // A minor: Am F C G
            .minor = true,
            .progression = {0, 5, 2, 6},
            .bridgeProgression = {5, 6, 0, 0},
            .form = {Intro(), Verse(), Chorus(), Verse(), Chorus(), Outro()},
            .bassPattern = {0, -1, -1, 0, -1, -1, 12, -1, 0, -1, -1, 0, -1, 7, -1, -1},
            .seed = 0x1A47E5u,
            .leadDuty = 0.3f,
        },
        {
            .id = "glass_harbour",
            .title = "Glass Harbour",
            .tempo = 120,
            .rootMidi = 53,  // F major: F C Dm Bb
            .minor = false,
            .progression = {0, 4, 5, 3},
            .bridgeProgression = {5, 3, 0, 4},
            .form = {Intro(true), Verse(), Chorus(), Bridge(), Chorus(), Outro()},
            .bassPattern = {0, -1, 0, -1, -1, -1, 0, 12, 0, -1, 0, -1, -1, -1, 7, -1},
            .seed = 0x6A55u,
            .leadDuty = 0.5f,
        },
        {
            .id = "comet_parade",
            .title = "Comet Parade",
            .tempo = 144,
            .rootMidi = 52,  // E minor: Em Am D G
            .minor = true,
            .progression = {0, 3, 6, 2},
            .bridgeProgression = {5, 6, 0, 4},
            .form = {Intro(), Verse(), Chorus(), Verse(), Bridge(), Chorus(), Outro()},
            .bassPattern = {0, -1, 0, -1, 12, -1, 0, -1, 0, -1, 0, -1, 7, -1, 12, -1},
            .seed = 0xC0E7u,
            .leadDuty = 0.22f,
        },
    };
    return songs;
}

}  // namespace synth
