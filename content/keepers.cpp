#include "content/library.h"
#include "content/scenes.h"
#include "content/song_drop.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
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
    normal->volume = 0.75f;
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
