#pragma once

#include <string>
#include <vector>

#include "tools/synth/wav.h"

namespace synth {

struct SoundEffect {
    std::string name;  // file name: sounds/<name>.wav, and the name the game plays it by
    Audio audio;       // 48 kHz mono
};

/// The game's sound effects: "Accept", "Action", "Side", "opaling" and the button "Click".
std::vector<SoundEffect> RenderSoundEffects();

}  // namespace synth
