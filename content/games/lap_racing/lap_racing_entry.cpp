/*
 * Hands out the record that describes the lap racing game: its texts, its scene names, the
 * functions that build the scenes and draw the card, and a factory for the bot. The record only
 * refers to those functions, so making it builds no scene. The free-drive road goes along in it as
 * the extra mode.
 */
#include <cmath>

#include "content/games/lap_racing/lap_racing.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"

namespace content {

GameEntry LapRacingGame() {
    GameEntry e;
    e.title = "Lap Racing";
    e.howToPlay = "Drag across lanes to take the boosts.";
    e.scene = "LapRacing";
    e.hardScene = "LapRacingHard";
    e.gesture = Gesture::DRAG_SIDEWAYS;
    e.build = BuildLapRacing;
    e.drawCardArt = DrawLapRacingCard;
    // The name tested here must match the first entry of `extra` below, or the free drive would
    // get the lap bot.
    e.makeBot = [] {
        // The bot is made once the game's scene is active.
        if (SceneManager::GetActiveScene().name == "StraightTrack")
            return std::unique_ptr<GameBot>(std::make_unique<StraightTrackBot>());
        return std::unique_ptr<GameBot>(std::make_unique<LapRacingBot>());
    };
    e.extra = {"StraightTrack", "Free drive", BuildStraightTrack,
               "Push on and steer down the road; pass the shadow cars to keep going."};
    return e;
}

void DrawLapRacingCard(GameObject* icon) {
    GameObject* track = look::Node(icon, "Track", {0.04f, 0.04f}, {0.96f, 0.96f});
    GameObject* island = look::Node(icon, "Island", {0.3f, 0.3f}, {0.7f, 0.7f});
    GameObject* line = look::Node(icon, "Finish", {0.7f, 0.47f}, {0.96f, 0.53f});
    // The car spans 0.76 to 0.93, inside the band between the island's edge at 0.7 and the track's
    // at 0.96.
    GameObject* car = look::Node(icon, "Car", {0.33f, 0.76f}, {0.5f, 0.93f});
    look::Fill(icon, look::kCardLight)->sprite = look::Disc();
    look::Fill(track, look::kTrack)->sprite = look::Disc();
    look::Fill(island, look::kCardLight)->sprite = look::Disc();
    look::Fill(line, look::kInk);
    look::Card(car, {18, 18}, 5, look::kPrimary);
}

}  // namespace content
