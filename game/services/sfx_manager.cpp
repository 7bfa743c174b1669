/*
 * Looks sound names up in a dictionary built in Awake and plays the clip on one of two sources.
 * Both public play methods share one private routine, which stays silent when the source, the
 * dictionary or the name is missing.
 */
#include "game/services/sfx_manager.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/platform/settings_store.h"

void SFXManager::Awake() {
    if (SFXManager* live = instance_.get(); live && live != this) {
        // A duplicate leaves before it claims the instance or builds a dictionary, so callers keep
        // reaching the first one.
        Destroy(gameObject());
        return;
    }
    instance_ = this;
    // The map is a separate copy; later changes to the set's lists do not reach it.
    if (SoundSet* set = soundSet.get()) sfx = set->GetDictionary();
    DontDestroyOnLoad(transform()->root()->gameObject());
}

void SFXManager::PlaySFX(const std::string& sound) {
    Play(source.get(), sound);
}

void SFXManager::PlaySoftSFX(const std::string& sound) {
    Play(lowSource.get(), sound);
}

void SFXManager::Play(AudioSource* on, const std::string& sound) {
    if (!on || !sfx) return;
    auto it = sfx->find(sound);
    if (it != sfx->end()) on->PlayOneShot(it->second);
}

void SFXManager::SetVolume(float amnt) {
    // NaN (a broken slider) counts as silence rather than reaching the store.
    float volume = std::isnan(amnt) ? 0.0f : Mathf::Clamp01(amnt);
    // Stored even when there is no source to apply it to.
    SettingsStore::SetFloat(kVolumeKey, volume);
    if (AudioSource* s = source.get()) s->volume = volume;
}
