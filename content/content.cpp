#include "content/content.h"

#include "content/demo/engine_demo.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"

namespace content {

void RegisterScenes() {
    RegisterEngineDemo();
}

std::string FirstScene() {
    return "EngineDemo";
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
