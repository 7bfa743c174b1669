#include <cmath>

#include "content/library.h"
#include "content/scenes.h"
#include "content/song_drop.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/platform/settings_store.h"
#include "game/core/ad_initializer.h"
#include "game/core/game_data.h"
#include "game/services/screen_record.h"
#include "game/services/sfx_manager.h"

namespace content {

void BuildKeepers() {
    // Objects
    GameObject* data = GameObject::Create("Game Data");
    GameObject* sfx = GameObject::Create("SFX");
    GameObject* adverts = GameObject::Create("Adverts");
    GameObject* recorder = GameObject::Create("Screen Record");

    // Components and values
    data->AddComponent<GameData>();

    auto* normal = sfx->AddComponent<AudioSource>();
    normal->playOnAwake = false;
    // The player's own volume, kept in the settings since the last run; 0.75 until one is set.
    const float stored = SettingsStore::GetFloat(SFXManager::kVolumeKey, 0.75f);
    normal->volume = std::isfinite(stored) ? Mathf::Clamp01(stored) : 0.75f;
    auto* soft = sfx->AddComponent<AudioSource>();
    soft->playOnAwake = false;
    soft->volume = 0.35f;
    auto* player = sfx->AddComponent<SFXManager>();

    auto* ads = adverts->AddComponent<AdInitializer>();
    ads->testMode = true;

    // Key "0" saves the screen as screenshot_0, screenshot_1, ... in the data folder.
    recorder->AddComponent<ScreenRecord>()->prefix = "screenshot";
    recorder->AddComponent<SongDropReceiver>();

    // References
    player->source = normal;
    player->lowSource = soft;
    player->soundSet = library::Sounds();
}

}  // namespace content
