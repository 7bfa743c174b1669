/*
 * Keeps the one table of the arcade's games and finds a game by the name of one of its scenes.
 */
#include "content/catalogue.h"

#include "content/bots/game_bot.h"
#include "content/games/cards/cards.h"
#include "content/games/climbing/climbing.h"
#include "content/games/cube_shooter/cube_shooter.h"
#include "content/games/lap_racing/lap_racing.h"
#include "content/games/pillars/pillars.h"
#include "content/games/push_tiles/push_tiles.h"
#include "content/games/rising_letters/rising_letters.h"
#include "content/games/soul_flight/soul_flight.h"
#include "content/games/word_circle/word_circle.h"

namespace content {

// One line a game, in the order Home lists them.
const std::vector<GameEntry>& Catalogue() {
    // Built on the first call and never changed afterwards, so pointers and references to its
    // entries stay valid while the program runs.
    static const std::vector<GameEntry> games = [] {
        std::vector<GameEntry> g;
        g.push_back(WordCircleGame());
        g.push_back(RisingLettersGame());
        g.push_back(CardsGame());
        g.push_back(LapRacingGame());
        g.push_back(ClimbingGame());
        g.push_back(PushTilesGame());
        g.push_back(PillarsGame());
        g.push_back(CubeShooterGame());
        g.push_back(SoulFlightGame());
        return g;
    }();
    return games;
}

const GameEntry* FindGame(const std::string& scene) {
    // Games without a hard twin or a further scene leave those names empty, so an empty name would
    // match the first such game.
    if (scene.empty()) return nullptr;
    for (const GameEntry& game : Catalogue())
        if (game.scene == scene || game.hardScene == scene || game.extra.scene == scene)
            return &game;
    return nullptr;
}

}  // namespace content
