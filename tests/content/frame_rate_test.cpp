#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "content/bots/autoplay.h"
#include "content/catalogue.h"
#include "content/content.h"
#include "content/games/push_tiles/push_tiles.h"
#include "content/modules.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/music/music_randomizer.h"
#include "tests/game/core/game_fixture.h"

namespace {

struct Game {
    int score = -1;
    double seconds = 0;
};

// One game of `scene`, played by the bot from seed 7 at `fps` frames a second: the score at the
// game over and the game time it took.
Game PlayOneGame(const std::string& scene, double fps) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("la_fps_" + std::to_string(::getpid()) + "_" + scene);
    std::filesystem::remove_all(dir);
    DataFolder::Set(dir.string());
    SettingsStore::Clear();
    ResetGameState();
    Log::Clear();
    auto ads = std::make_shared<ScriptedAdvertising>();
    Advertising::SetService(ads);
    Game game;
    {
        Engine engine;
        content::AddStandardModules(engine, /*headless=*/true);
        engine.AddModule<content::AutoplayBot>();
        content::RegisterScenes();
        Random::InitState(7);
        Time::PinWallClock(7);
        MusicRandomizer::loadedSong = 0;
        EXPECT_TRUE(engine.LoadFirstScene(scene));
        // The push tiles bot's rare wrong swipe would end its game at a moment of chance.
        content::PushTilesBot::wrongPerMille = 0;
        const long limit = std::lround(fps * 600);
        for (long f = 0; f < limit && GameManager::gamesOver == 0; ++f)
            engine.RunFrame(1.0 / fps);
        if (GameManager::gamesOver > 0) {
            game.score = GameManager::currentScore;
            game.seconds = Time::timeAsDouble;
        }
        EXPECT_EQ(Log::ErrorCount(), 0) << scene << " at " << fps << " frames a second";
    }
    GameData::FlushSave();
    Advertising::SetService(nullptr);
    SettingsStore::Clear();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return game;
}

class FrameRateTest : public ::testing::TestWithParam<std::string> {
  protected:
    FrameRateTest() { Log::SetEcho(false, false); }
};

}  // namespace

// Lap racing's bot threads a track that fills with shadows, and a lane or an edge picked on a
// near tie at one frame rate passes a shadow on another side later on: its game is the same
// for a while and then goes its own way by a few points. Its car keeps its 60 Hz path at
// every rate, so it is judged within twice the others' share: a game that runs faster or
// slower at another rate is still far outside it.
double Tolerance(const std::string& scene) {
    return scene == "LapRacing" || scene == "LapRacingHard" ? 0.10 : 0.05;
}

// The same bot and seed at 30, 120 and 144 frames a second play the game that they play at 60:
// score and length within 5 % (see `Tolerance`; a point or a second at least: the frames fall
// at other moments, so a tap or a step may land a frame apart).
TEST_P(FrameRateTest, EveryFrameRatePlaysTheSameGame) {
    const std::string scene = GetParam();
    const Game at60 = PlayOneGame(scene, 60);
    ASSERT_GE(at60.score, 0) << "the game at 60 frames a second ends";
    for (double fps : {30.0, 120.0, 144.0}) {
        const Game g = PlayOneGame(scene, fps);
        std::printf("%s at %g frames a second: score %d (%d at 60), %.2f s (%.2f s at 60)\n",
                    scene.c_str(), fps, g.score, at60.score, g.seconds, at60.seconds);
        ASSERT_GE(g.score, 0) << fps << " frames a second: the game ends";
        const double share = Tolerance(scene);
        EXPECT_LE(std::abs(g.score - at60.score), std::max(1.0, share * at60.score))
            << fps << " frames a second";
        EXPECT_LE(std::fabs(g.seconds - at60.seconds), std::max(1.0, share * at60.seconds))
            << fps << " frames a second";
    }
}

std::vector<std::string> GameScenes() {
    std::vector<std::string> scenes;
    for (const content::GameEntry& g : content::Catalogue()) {
        scenes.push_back(g.scene);
        if (!g.extra.scene.empty()) scenes.push_back(g.extra.scene);
    }
    // Every hard twin: each has its own limits, speeds or rules.
    for (const content::GameEntry& g : content::Catalogue())
        if (!g.hardScene.empty()) scenes.push_back(g.hardScene);
    return scenes;
}

INSTANTIATE_TEST_SUITE_P(Games, FrameRateTest, ::testing::ValuesIn(GameScenes()),
                         [](const auto& info) { return info.param; });
