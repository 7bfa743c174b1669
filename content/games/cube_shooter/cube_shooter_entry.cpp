/*
 * Fills in the game's catalogue entry, with its two scene names and the functions that build a
 * scene, draw the card and make a bot, and draws that card from a disc and plain filled boxes.
 */
#include "content/games/cube_shooter/cube_shooter.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"

namespace content {

GameEntry CubeShooterGame() {
    GameEntry e;
    e.title = "Cube Shooter";
    e.howToPlay = "Swipe up a lane to shatter its cube before it hits home.";
    e.scene = "CubeShooter";
    e.hardScene = "CubeShooterHard";
    e.gesture = Gesture::SWIPE_UP;
    e.build = BuildCubeShooter;
    e.drawCardArt = DrawCubeShooterCard;
    // Makes a new bot on each call, owned by the caller; the explicit conversion gives the lambda
    // the base pointer as its return type.
    e.makeBot = [] { return std::unique_ptr<GameBot>(std::make_unique<CubeShooterBot>()); };
    return e;
}

void DrawCubeShooterCard(GameObject* icon) {
    look::Fill(icon, look::kCardLight)->sprite = look::Disc();
    // A cube breaking at the top, the bullet's trail below it, the home across the bottom.
    const Vector2 pieces[] = {{0.34f, 0.56f}, {0.52f, 0.60f}, {0.40f, 0.72f}, {0.56f, 0.76f}};
    for (int i = 0; i < 4; ++i) {
        Vector2 at = pieces[i];
        // Each piece is 0.13 on a side, so the first spans 0.34 to 0.47 across and 0.56 to 0.69
        // up.
        look::Fill(look::Node(icon, "Piece", at, {at.x + 0.13f, at.y + 0.13f}), look::kPrimary);
    }
    look::Fill(look::Node(icon, "Trail", {0.47f, 0.30f}, {0.53f, 0.52f}), look::kInk);
    look::Fill(look::Node(icon, "Home", {0.2f, 0.2f}, {0.8f, 0.27f}), look::kSecondary);
}

}  // namespace content
