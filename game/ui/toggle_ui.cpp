/*
 * Keeps toggle pictures and the song-mode flag in step. The plain toggle only displays its state,
 * while the song-mode toggle starts from the flag and then writes its own changes back to it.
 */
#include "game/ui/toggle_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "game/core/game_data.h"
#include "game/services/sfx_manager.h"

void ToggleUI::Start() {
    toggle = GetComponent<Toggle>();
    UpdateUI();
}

void ToggleUI::UpdateUI() {
    Toggle* t = toggle.get();
    if (!t) return;
    // The cast gives null both for no graphic and for one that is not an image.
    auto* image = dynamic_cast<Image*>(t->shownGraphic());
    if (!image) {
        Log::Error("ToggleUI: the toggle of \"{}\" has no image", gameObject()->name);
        return;
    }
    image->sprite = t->isOn() ? onSprite : offSprite;
    // The image's name with its type, as the toggle has always traced it.
    Log::Debug("{} (Image)", image->gameObject()->name);
}

void SongModeToggleUI::Start() {
    // Has to come before the first UpdateUI, where the toggle wins: its authored state would
    // otherwise overwrite the saved flag.
    if (Toggle* t = toggle.get()) t->SetIsOn(GameData::songModeOn);
}

void SongModeToggleUI::UpdateUI() {
    if (Toggle* t = toggle.get(); t && t->isOn() != GameData::songModeOn) {
        GameData::songModeOn = t->isOn();
        GameData::Save();
    }
    if (Image* i = btnImage.get()) i->sprite = GameData::songModeOn ? onSprite : offSprite;
}

void SongModeToggleUI::ToggleValue() {
    // When the toggle has just changed, this flip makes the flag agree with it, so UpdateUI finds
    // no difference and the save below stores the change.
    GameData::songModeOn = !GameData::songModeOn;
    UpdateUI();
    GameData::Save();
}

void GameHandler::ChangeSongMode(bool /*val*/) {
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySFX("Accept");
    GameData::songModeOn = !GameData::songModeOn;
}
