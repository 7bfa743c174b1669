/*
 * Builds the shop panel: a card that removes the adverts, a thank-you text in the same place, and
 * a card for each pack of coins. The buttons call straight into the shop manager passed in, so no
 * purchase state is kept here. The heights are fractions of the panel, chosen by hand so that the
 * cards don't overlap.
 */
#include <fmt/format.h>

#include <utility>
#include <vector>

#include "content/home_panels.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/shop_manager.h"
#include "game/ui/no_ads_ui.h"

namespace content {
namespace {

/// The card that takes the adverts away, and the thanks that `NoAdsUI` shows in its place once
/// they are.
void RemoveAdvertsCard(GameObject* panel, ShopManager* shop) {
    // Shares its anchor with the card below, so either can stand in for the other without moving
    // the rest; change both together.
    GameObject* thanks = look::Box(panel, "Thanks", {0.5f, 0.68f}, {670, 200});
    look::Label(thanks, "Adverts are off.\nThank you for playing!", 34, look::kAccent);
    GameObject* noAds = look::Box(panel, "Remove Adverts", {0.5f, 0.68f}, {670, 220});
    look::Card(noAds, {670, 220}, 34, look::kCard, true);
    look::Label(look::Node(noAds, "Title", {0, 1}, {1, 1}, {40, -90}, {-40, -20}), "Remove adverts",
                42, look::kInk, TextAnchor::MIDDLE_LEFT);
    // The column ends at 0.62 of the width, about 415 of 670, and the button starts at 440, so the
    // wrapped text stays clear of it.
    look::Label(look::Node(noAds, "About", {0, 0}, {0.62f, 1}, {40, 20}, {0, -95}),
                "No more adverts between games, for good.", 28, look::kInkSoft,
                TextAnchor::UPPER_LEFT);
    Button* removeAds = look::MakeButton(noAds, "Remove Button", "Remove", {1, 0}, {200, 90},
                                         {-130, 70}, look::kPrimary, 34);
    noAds->AddComponent<NoAdsUI>();
    removeAds->onClick.AddListener(shop, &ShopManager::RemoveAds);
}

/// A pack of `coins` at height `y` (there is no balance to keep them in).
void CoinPackCard(GameObject* panel, int coins, float y, ShopManager* shop) {
    GameObject* pack = look::Box(panel, fmt::format("{} Coins", coins), {0.5f, y}, {670, 150});
    look::Card(pack, {670, 150}, 30, look::kCard);
    // The coin covers 30 to 114 from the card's left edge, and the label starts at 140.
    look::Fill(look::Box(pack, "Coin", {0, 0.5f}, {84, 84}, {72, 0}), look::kAccent)->sprite =
        look::Disc();
    look::Label(look::Node(pack, "Label", {0, 0}, {1, 1}, {140, 0}, {-260, 0}),
                fmt::format("{} coins", coins), 38, look::kInk, TextAnchor::MIDDLE_LEFT);
    Button* buy = look::MakeButton(pack, "Buy Button", "Get", {1, 0.5f}, {200, 90}, {-130, 0},
                                   look::kSecondary, 34, look::kInkDark);
    // The amount is bound to the listener, so one shop method serves every pack: the first card
    // passes 100, the second 500.
    buy->onClick.AddListener(shop, &ShopManager::BuyCoins, coins);
}

}  // namespace

GameObject* BuildShopPanel(GameObject* screen, MenuController* menu, ShopManager* shop) {
    GameObject* panel = Panel(screen, "Shop Panel", "Shop");
    RemoveAdvertsCard(panel, shop);
    // Each amount with its height on the panel. The same amounts appear in the item list of
    // library::ShopItems, so a change here belongs there too.
    std::vector<std::pair<int, float>> packs{{100, 0.45f}, {500, 0.29f}};
    for (auto [coins, y] : packs)
        CoinPackCard(panel, coins, y, shop);
    BackButton(panel, menu);
    return panel;
}

}  // namespace content
