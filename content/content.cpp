#include "content/content.h"

#include "content/demo/engine_demo.h"
#include "content/library.h"
#include "content/scenes.h"
#include "engine/core/scene.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/ui/house_advert_look.h"

namespace content {

void RegisterScenes() {
    // Adverts of our own stand in for an advertising network on the desktop.
    HouseAdvertLook::Install();
    SceneManager::Register("BasicMainMenu", BuildBasicMainMenu);
    SceneManager::Register("Home", BuildHome);
    SceneManager::Register("WordCircle", [] { BuildWordCircle(false); });
    SceneManager::Register("WordCircleHard", BuildWordCircleHard);
    SceneManager::SetLoadWork("WordCircle", library::GameSceneLoadWork);
    SceneManager::SetLoadWork("WordCircleHard", library::GameSceneLoadWork);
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
    values["adsCounter"] = GameData::adsCounter;
    FillEngineDemoReport(values);
}

}  // namespace content
