#include "content/content.h"

#include <functional>
#include <utility>

#include "content/catalogue.h"
#include "content/demo/engine_demo.h"
#include "content/library.h"
#include "content/scenes.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/ui/house_advert_look.h"

namespace content {

namespace {

/// Each scene names itself in the log as it loads, so a long run shows where it went.
void Register(const std::string& name, std::function<void()> build) {
    SceneManager::Register(name, [name, build = std::move(build)] {
        Log::Info("Scene: {}", name);
        build();
    });
}

}  // namespace

void RegisterScenes() {
    // Adverts of our own stand in for an advertising network on the desktop.
    HouseAdvertLook::Install();
    Register("BasicMainMenu", BuildBasicMainMenu);
    Register("Home", BuildHome);
    // Every game scene reads its word lists, song and sounds on the engine's loader before
    // its first frame.
    for (const GameEntry& game : Catalogue()) {
        Register(game.scene, [&game] { game.build(game.scene, false); });
        SceneManager::SetLoadWork(game.scene, library::GameSceneLoadWork);
        if (!game.extra.scene.empty()) {
            Register(game.extra.scene, [&game] { game.extra.build(game.extra.scene); });
            SceneManager::SetLoadWork(game.extra.scene, library::GameSceneLoadWork);
        }
        if (game.hardScene.empty()) continue;
        Register(game.hardScene, [&game] { game.build(game.hardScene, true); });
        SceneManager::SetLoadWork(game.hardScene, library::GameSceneLoadWork);
    }
    RegisterEngineDemo();
}

std::string FirstScene() {
    return "BasicMainMenu";
}

void FillReport(std::map<std::string, double>& values) {
    values["score"] = GameManager::currentScore;
    values["highScore"] = GameData::highScore;
    values["highScoreHard"] = GameData::highScoreHard;
    values["gamesOver"] = GameManager::gamesOver;
    values["paused"] = GameManager::isPaused ? 1 : 0;
    values["adsCounter"] = GameData::adsCounter;
    FillEngineDemoReport(values);
}

}  // namespace content
