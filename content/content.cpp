#include "content/content.h"

#include "content/demo/engine_demo.h"

namespace content {

void RegisterScenes() {
    RegisterEngineDemo();
}

std::string FirstScene() {
    return "EngineDemo";
}

void FillReport(std::map<std::string, double>& values) {
    values["score"] = 0;
    values["highScore"] = 0;
    values["highScoreHard"] = 0;
    values["gamesOver"] = 0;
    values["adsCounter"] = 0;
    FillEngineDemoReport(values);
}

}  // namespace content
