/*
 * Sets up an engine with an audio module on the virtual backend, so a test can create sources, run
 * frames and then check the samples of the latest mix.
 */
#pragma once

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "tests/engine/audio/audio_test_util.h"
#include "tests/engine/core/recorder.h"

namespace audio_test {

constexpr int kFrame = 800;  // output frames in a 1/60 s frame
constexpr float kCentre = 0.70710678f;

class AudioTest : public EngineTest {
  protected:
    AudioTest() : audio(engine.AddModule<AudioModule>(AudioBackend::VIRTUAL)) {}

    AudioSource* NewSource(const AudioClip& clip = {}, const char* name = "source") {
        auto* s = GameObject::Create(name)->AddComponent<AudioSource>();
        // Off, so that the source starts when the test says so and not by itself.
        s->playOnAwake = false;
        s->clip = clip;
        return s;
    }
    static AudioClip Constant(float value, int frames, const char* name = "constant") {
        return AudioClip::Create(name, std::vector<float>(frames, value), 1, 48000);
    }
    /// Left (0) or right (1) channel of the latest frame's mix.
    float Out(int frame, int channel) const { return audio->lastMix()[2 * frame + channel]; }
    bool MixIsSilent() const {
        for (float x : audio->lastMix())
            if (x != 0) return false;
        // Only exact zeros count as silence, and a mix with no samples at all counts as silent
        // too.
        return true;
    }

    AudioModule* audio;
};

}  // namespace audio_test
