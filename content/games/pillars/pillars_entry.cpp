/*
 * Ties the scenes, builder, card art and bot of the pillars game into one catalogue entry, and
 * draws the card from flat UI nodes.
 */
#include "content/games/pillars/pillars.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace content {

GameEntry PillarsGame() {
    GameEntry e;
    e.title = "Pillars";
    e.howToPlay = "Steer the light between pillars landing on the beat.";
    e.scene = "Pillars";
    e.hardScene = "PillarsHard";
    e.gesture = Gesture::DRAG;
    e.build = BuildPillars;
    e.drawCardArt = DrawPillarsCard;
    // A new bot for each call, owned by whoever asked for it.
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<PillarsBot>()); };
    return e;
}

void DrawPillarsCard(GameObject* icon) {
    look::Fill(icon, look::kCardLight)->sprite = look::Disc();
    // Three columns with gold caps, the soul in the gap between the last two.
    const float columns[] = {0.2f, 0.42f, 0.74f};
    for (float x : columns) {
        GameObject* column = look::Node(icon, "Column", {x - 0.06f, 0.18f}, {x + 0.06f, 0.78f});
        look::Fill(column, look::kPrimary);
        // The cap starts at 0.76, below the column's end at 0.78, so no gap shows between them.
        GameObject* cap = look::Node(icon, "Cap", {x - 0.09f, 0.76f}, {x + 0.09f, 0.82f});
        look::Fill(cap, look::kAccent);
    }
    // The gap runs from 0.48 to 0.68, which leaves 0.04 free on either side of the soul.
    GameObject* soul = look::Node(icon, "Soul", {0.52f, 0.4f}, {0.64f, 0.52f});
    look::Fill(soul, look::kInk)->sprite = look::Disc();
}

}  // namespace content
