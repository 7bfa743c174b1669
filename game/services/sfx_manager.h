#pragma once

#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/services/sound_set.h"

class AudioSource;

/// Plays short sound effects by name, one-shot, on a normal or a soft source. The first one
/// created is the single instance for the whole run (kept across scene loads); later copies
/// destroy their own object.
class SFXManager : public Component {
  public:
    /// The settings key `SetVolume` writes.
    static constexpr const char* kVolumeKey = "SFXVolume";

    /// Normal effects; its volume is the effect volume.
    Ref<AudioSource> source;
    /// Soft effects, at its own authored volume.
    Ref<AudioSource> lowSource;
    Ref<SoundSet> soundSet;
    /// Built when created; absent when the sound set is missing or badly authored.
    std::optional<SoundSet::Dictionary> sfx;

    /// The live singleton, or null. Do not keep the pointer across frames.
    static SFXManager* Instance() { return instance_.get(); }

    /// Plays the named clip once on `source`, over whatever it plays; unknown names play
    /// nothing.
    void PlaySFX(const std::string& sound);
    void PlaySoftSFX(const std::string& sound);
    /// Clamps to [0, 1], stores it under "SFXVolume" and sets `source`'s volume.
    void SetVolume(float amnt);

    void Awake() override;

  private:
    void Play(AudioSource* on, const std::string& sound);

    static inline Ref<SFXManager> instance_;
};
