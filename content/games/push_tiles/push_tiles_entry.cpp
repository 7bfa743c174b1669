/*
 * Ties the scenes, builder, card art and bot of the push tile game into one catalogue entry, and
 * draws the card as a small path of tiles.
 */
#include "content/games/push_tiles/push_tiles.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace content {

GameEntry PushTilesGame() {
    GameEntry e;
    e.title = "Push Tiles";
    e.howToPlay = "Swipe toward the next tile. A wrong swipe ends it.";
    e.scene = "PushTiles";
    e.hardScene = "PushTilesHard";
    e.gesture = Gesture::SWIPE;
    e.build = BuildPushTiles;
    e.drawCardArt = DrawPushTilesCard;
    // A new bot for each call, owned by whoever asked for it.
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<PushTilesBot>()); };
    return e;
}

void DrawPushTilesCard(GameObject* icon) {
    // An L of tiles from the bottom left, the final one gold, the cube on the first.
    struct Cell {
        Vector2 min;
        Color color;
    };
    // Corners are 0.30 apart and tiles 0.26 wide, so neighbours show a gap of 0.04.
    const Cell cells[] = {{{0.08f, 0.08f}, look::kCardLight},
                          {{0.38f, 0.08f}, look::kCardLight},
                          {{0.38f, 0.38f}, look::kCardLight},
                          {{0.38f, 0.68f}, look::kAccent}};
    int n = 0;
    for (const Cell& c : cells) {
        GameObject* tile = look::Node(icon, "Tile " + std::to_string(++n), c.min,
                                      {c.min.x + 0.26f, c.min.y + 0.26f});
        look::Fill(tile, c.color);
    }
    // Sits 0.04 inside the first tile, which spans 0.08 to 0.34 both ways.
    GameObject* cube = look::Node(icon, "Cube", {0.12f, 0.12f}, {0.30f, 0.30f});
    look::Fill(cube, look::kPrimary);
    // A plain bar level with the middle of the bottom row (0.21), starting just past the second
    // tile's edge at 0.64.
    GameObject* arrow = look::Node(icon, "Arrow", {0.66f, 0.14f}, {0.92f, 0.28f});
    look::Fill(arrow, look::kSecondary);
}

}  // namespace content
