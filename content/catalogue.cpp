#include "content/catalogue.h"

#include "content/bots/game_bot.h"
#include "content/games/lap_racing/lap_racing.h"
#include "content/games/word_circle/word_circle.h"

namespace content {

// Scene names planned for the games to come, each with a "...Hard" twin but the straight
// track: "RisingLetters", "Cards", "LapRacing", "StraightTrack", "Climbing", "PushTiles",
// "Pillars", "CubeShooter", "SoulFlight".
const std::vector<GameEntry>& Catalogue() {
    static const std::vector<GameEntry> games = [] {
        std::vector<GameEntry> g;
        g.push_back(WordCircleGame());
        g.push_back(LapRacingGame());
        return g;
    }();
    return games;
}

const GameEntry* FindGame(const std::string& scene) {
    if (scene.empty()) return nullptr;
    for (const GameEntry& game : Catalogue())
        if (game.scene == scene || game.hardScene == scene || game.extra.scene == scene)
            return &game;
    return nullptr;
}

}  // namespace content
