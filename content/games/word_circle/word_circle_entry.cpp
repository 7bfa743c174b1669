/*
 * Fills in the game's catalogue entry and draws its card art. The entry holds the builder, the art
 * and the bot maker as functions, so making it builds no scene, picture or bot.
 */
#include "content/games/word_circle/word_circle.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace content {

GameEntry WordCircleGame() {
    GameEntry e;
    e.title = "Word Circle";
    e.howToPlay = "Tap when the turning wedge covers the glowing letter.";
    e.scene = "WordCircle";
    e.hardScene = "WordCircleHard";
    e.build = BuildWordCircle;
    e.drawCardArt = DrawWordCircleCard;
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<WordCircleBot>()); };
    return e;
}

void DrawWordCircleCard(GameObject* icon) {
    GameObject* wedge = look::Node(icon, "Wedge", {0, 0}, {1, 1});
    GameObject* hub = look::Node(icon, "Hub", {0.26f, 0.26f}, {0.74f, 0.74f});
    look::Fill(icon, look::kCardLight)->sprite = look::Disc();
    Image* wedgeImage = look::Fill(wedge, look::kPrimary);
    wedgeImage->sprite = look::Disc();
    wedgeImage->type = Image::Type::FILLED;
    wedgeImage->fillOrigin = static_cast<int>(Image::Origin360::TOP);
    // A quarter of the disc, 90 degrees from the top; the hub, 0.48 of the icon wide, covers the
    // middle.
    wedgeImage->fillAmount = 0.25f;
    look::Fill(hub, look::kCard)->sprite = look::Disc();
}

}  // namespace content
