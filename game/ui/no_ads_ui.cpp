/*
 * Switches its object off at the first update that finds adverts disabled.
 */
#include "game/ui/no_ads_ui.h"

#include "engine/core/game_object.h"
#include "game/core/game_data.h"

void NoAdsUI::Update() {
    if (!GameData::adsOn) gameObject()->SetActive(false);
}
