/*
 * Lists the shop's item ids and carries out its buttons, saving the game data at once.
 */
#include "game/core/shop_manager.h"

#include "game/core/game_data.h"
#include "game/services/sfx_manager.h"

void ShopManager::Initiate() {
    // Emptied first, so a second call does not double the ids.
    items = {};
    if (const Shop* s = shop.get())
        for (const ShopItem& item : s->items)
            items.push_back(item.itemID);
}

void ShopManager::RemoveAds() {
    GameData::adsOn = false;
    GameData::Save();
}

void ShopManager::BuyCoins(int /*amnt*/) {
    GameData::Save();
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlaySFX("opaling");
}
