/*
 * Fills in the card game's catalogue entry, which passes on the scene builder, the icon painter
 * and a bot maker as callables, and paints that icon.
 */
#include "content/games/cards/cards.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace content {

GameEntry CardsGame() {
    GameEntry e;
    e.title = "Cards";
    e.howToPlay = "Caps drop on the cards faster and faster: tap them off.";
    e.scene = "Cards";
    e.hardScene = "CardsHard";
    e.build = BuildCards;
    e.drawCardArt = DrawCardsCard;
    // Each call makes a new bot, so no tap time or cap sighting carries over from an earlier run.
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<CardsBot>()); };
    return e;
}

void DrawCardsCard(GameObject* icon) {
    // A 2 x 2 grid of rounded cards; the top right one wears a gold cap.
    const Vector2 corners[4][2] = {{{0.04f, 0.54f}, {0.46f, 0.96f}},
                                   {{0.54f, 0.54f}, {0.96f, 0.96f}},
                                   {{0.04f, 0.04f}, {0.46f, 0.46f}},
                                   {{0.54f, 0.04f}, {0.96f, 0.46f}}};
    for (int i = 0; i < 4; ++i) {
        GameObject* card = look::Node(icon, "Card", corners[i][0], corners[i][1]);
        look::Card(card, {44, 44}, 9, i == 1 ? look::kPrimary : look::kCardLight);
    }
    // The cap spans 0.63 to 0.87, centred on 0.75 like the top right card (0.54 to 0.96), so the
    // two have to move together.
    GameObject* cap = look::Node(icon, "Cap", {0.63f, 0.63f}, {0.87f, 0.87f});
    look::Fill(cap, look::kAccent)->sprite = look::Disc();
}

}  // namespace content
