#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/texture.h"

/// One item of the shop (authored).
struct ShopItem {
    std::string itemID;
    std::string itemName;
    int coinPrice = 0;
    std::shared_ptr<const Texture> shopIcon;
    std::shared_ptr<const Texture> mainIcon;
};

/// The shop's items (a data asset).
class Shop : public Object {
  public:
    std::vector<ShopItem> items;
};
