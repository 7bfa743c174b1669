/*
 * Fills in the climbing game's catalogue entry and paints its Home card icon from a few filled
 * boxes and discs.
 */
#include "content/games/climbing/climbing.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace content {

GameEntry ClimbingGame() {
    GameEntry e;
    e.title = "Climbing";
    e.howToPlay = "Slide past the rising cubes and land on the platforms.";
    e.scene = "Climbing";
    e.hardScene = "ClimbingHard";
    e.gesture = Gesture::DRAG_SIDEWAYS;
    e.build = BuildClimbing;
    e.drawCardArt = DrawClimbingCard;
    // A new bot for each call: once a ClimbingBot has set `done_` it never clears it, so a used
    // one would not play again.
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<ClimbingBot>()); };
    return e;
}

void DrawClimbingCard(GameObject* icon) {
    look::Fill(icon, look::kCardLight)->sprite = look::Disc();
    look::Fill(look::Node(icon, "Platform", {0.18f, 0.30f}, {0.82f, 0.40f}), look::kSecondary);
    // The body stands on the platform's top edge at 0.40 and ends at 0.66, where the head begins.
    look::Fill(look::Node(icon, "Runner", {0.44f, 0.40f}, {0.56f, 0.66f}), look::kAccent);
    look::Fill(look::Node(icon, "Head", {0.45f, 0.66f}, {0.55f, 0.76f}), look::kAccent)->sprite =
        look::Disc();
    look::Fill(look::Node(icon, "Cube A", {0.22f, 0.12f}, {0.34f, 0.24f}), look::kPrimary);
    look::Fill(look::Node(icon, "Cube B", {0.64f, 0.06f}, {0.76f, 0.18f}), look::kPrimary);
}

}  // namespace content
