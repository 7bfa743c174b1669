#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/advertising.h"
#include "engine/platform/advertising_scripted.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/settings_store.h"
#include "game/core/ad_manager.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"

/// Puts every class-wide field of the game rules and the player data back to its value at
/// program start.
inline void ResetGameState() {
    GameManager::ResetClassState();
    GameData::highScore = 0;
    GameData::highScoreHard = 0;
    GameData::adsOn = true;
    GameData::adsCounter = 0;
    GameData::songModeOn = true;
    GameData::songNum = 0;
    GameData::boughtItems.reset();
    GameData::home = "Home";
    AdManager::isPlaying = false;
}

/// A fresh engine, a quiet log, default game state, an empty data folder of the test's own
/// and a scripted advertising service.
class GameTest : public ::testing::Test {
  protected:
    GameTest() {
        Log::SetEcho(false, false);
        Log::Clear();
        ResetGameState();
        dir = std::filesystem::temp_directory_path() /
              ("la_game_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        DataFolder::Set(dir.string());
        SettingsStore::Clear();
        ads = std::make_shared<ScriptedAdvertising>();
        Advertising::SetService(ads);
    }
    ~GameTest() override {
        GameData::FlushSave();  // before the folder goes
        Advertising::SetService(nullptr);
        SettingsStore::Clear();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(1.0 / 60.0);
    }
    /// Registers a scene and loads it as the first one: the builder's objects wake after it
    /// returns, as in an authored scene.
    void LoadFirst(const std::string& name, std::function<void()> build) {
        SceneManager::Register(name, std::move(build));
        ASSERT_TRUE(engine.LoadFirstScene(name));
    }
    std::string SavePath() const { return (dir / "playerInfo.dat").string(); }
    /// The lines of one level written so far, in order.
    static std::vector<std::string> LinesAt(Log::Level level) {
        std::vector<std::string> out;
        for (const Log::Line& l : Log::Lines())
            if (l.level == level) out.push_back(l.text);
        return out;
    }
    static std::vector<std::string> InfoLines() { return LinesAt(Log::Level::INFO); }
    /// The game's own trace (advert requests, timer values, touches).
    static std::vector<std::string> DebugLines() { return LinesAt(Log::Level::DEBUG); }

    Engine engine;
    std::filesystem::path dir;
    std::shared_ptr<ScriptedAdvertising> ads;
};
