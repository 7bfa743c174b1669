/*
 * Forwards sound requests to the live manager while the song mode flag is on and drops them
 * otherwise, looking the manager up on each call.
 */
#include "game/services/sound_handler.h"

#include "game/core/game_data.h"
#include "game/services/sfx_manager.h"

void SoundHandler::PlaySFX(const std::string& sfx) {
    if (SFXManager* m = SFXManager::Instance(); m && GameData::songModeOn) m->PlaySFX(sfx);
}

void SoundHandler::PlaySoftSFX(const std::string& sfx) {
    if (SFXManager* m = SFXManager::Instance(); m && GameData::songModeOn) m->PlaySoftSFX(sfx);
}
