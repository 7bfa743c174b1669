#pragma once

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "game/music/music_randomizer.h"
#include "game/music/music_timing.h"
#include "tests/game/core/game_fixture.h"

/// Puts the class-wide music state back to its value at program start.
inline void ResetMusicState() {
    MusicTiming::loadedTempo = 120;
    MusicTiming::Main = nullptr;
    MusicRandomizer::loadedSong = 0;
    AudioListener::pause = false;
}

/// A game test with virtual audio: each 1/60 s frame mixes 800 frames, and the DSP clock is
/// exactly the unscaled time.
class MusicTest : public GameTest {
  protected:
    MusicTest() : audio(engine.AddModule<AudioModule>(AudioBackend::VIRTUAL)) {
        ResetMusicState();
        Random::InitState(7);
    }
    ~MusicTest() override { ResetMusicState(); }

    AudioSource* NewSource(const AudioClip& clip = {}, const char* name = "source") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip;
        return s;
    }
    /// A looping-friendly sine clip.
    static AudioClip Tone(float hz, float seconds, const char* name = "tone") {
        std::vector<float> samples(size_t(seconds * 48000));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = 0.5f * std::sin(2.0f * 3.14159265f * hz * float(i) / 48000.0f);
        return AudioClip::Create(name, std::move(samples), 1, 48000);
    }

    AudioModule* audio;
};
