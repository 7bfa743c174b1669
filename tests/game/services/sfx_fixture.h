#pragma once

#include <memory>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "game/services/sfx_manager.h"
#include "tests/game/core/game_fixture.h"

namespace sfx_test {

inline constexpr float kCentre = 0.70710678f;  // a centred source's gain per channel

/// A clip of one level throughout, so that what is heard names what was played.
inline AudioClip Constant(float value, const char* name) {
    return AudioClip::Create(name, std::vector<float>(100, value), 1, 48000);
}

}  // namespace sfx_test

/// A game with a virtual sound device and a sound set that each test fills in.
class SfxFixture : public GameTest {
  protected:
    SfxFixture() : audio(engine.AddModule<AudioModule>(AudioBackend::VIRTUAL)) {}

    /// An object with the manager and its two sources (the soft one at half volume).
    SFXManager* MakeManager(const char* name = "SFX") {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        auto* normal = o->AddComponent<AudioSource>();
        auto* soft = o->AddComponent<AudioSource>();
        normal->playOnAwake = soft->playOnAwake = false;
        soft->volume = 0.5f;
        auto* m = o->AddComponent<SFXManager>();
        m->source = normal;
        m->lowSource = soft;
        m->soundSet = sounds.get();
        o->SetActive(true);
        return m;
    }
    /// The left channel of the first sample of the latest frame's mix.
    float Heard() const { return audio->lastMix()[0]; }

    AudioModule* audio;
    std::unique_ptr<SoundSet> sounds = std::make_unique<SoundSet>();
};
