#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/core/shop.h"

/// The operations behind the shop's buttons.
class ShopManager : public Component {
  public:
    Ref<Shop> shop;
    /// The item ids of `shop`, in order; built before the first frame.
    std::vector<std::string> items;

    void Initiate();
    /// Turns adverts off for good and saves at once.
    void RemoveAds();
    /// Saves and plays "opaling"; there is no coin balance, so the amount is not kept.
    void BuyCoins(int amnt);

    void Start() override { Initiate(); }
};
