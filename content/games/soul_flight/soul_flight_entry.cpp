/*
 * Stores the scene names, builder, card drawing and bot factory in one entry; the card shows soul,
 * mate, block and star in the colours they have in the scene.
 */
#include "content/games/soul_flight/soul_flight.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace content {

GameEntry SoulFlightGame() {
    GameEntry e;
    e.title = "Soul Flight";
    e.howToPlay = "Fly the soul past the blocks; its mate mirrors you.";
    e.scene = "SoulFlight";
    e.hardScene = "SoulFlightHard";
    e.gesture = Gesture::DRAG;
    e.build = BuildSoulFlight;
    e.drawCardArt = DrawSoulFlightCard;
    // A bot plays one game only: once it lifts the finger its `done_` flag stays set, so each call
    // makes a new one.
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<SoulFlightBot>()); };
    return e;
}

void DrawSoulFlightCard(GameObject* icon) {
    look::Fill(icon, look::kCardLight)->sprite = look::Disc();
    // The block's node spans 0.42 to 0.58, which leaves 0.06 of the icon's width to the soul's
    // edge at 0.36 and to the mate's at 0.64.
    look::Card(look::Node(icon, "Block", {0.42f, 0.3f}, {0.58f, 0.7f}), {40, 100}, 8,
               look::kWarning);
    look::Fill(look::Node(icon, "Soul", {0.14f, 0.4f}, {0.36f, 0.62f}), look::kInk)->sprite =
        look::Disc();
    look::Fill(look::Node(icon, "Mate", {0.64f, 0.38f}, {0.86f, 0.6f}), look::kPrimary)->sprite =
        look::Disc();
    look::Fill(look::Node(icon, "Star", {0.44f, 0.76f}, {0.56f, 0.88f}), look::kAccent)->sprite =
        look::Disc();
}

}  // namespace content
