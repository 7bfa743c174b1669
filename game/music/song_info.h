#pragma once

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

class LyricManager;

/// One song of the game: its audio, tempo and lyric sheet (a data asset).
class SongInfo : public Object {
  public:
    std::string songName;
    /// Beats per minute, four beats to the bar.
    float tempo = 120;
    /// Authored; the clock's grid does not use it.
    float startDelay = 0;
    AudioClip clip;
    Ref<LyricManager> lyrics;
};
