#pragma once

#include "content/content.h"
#include "content/modules.h"
#include "engine/core/random.h"
#include "engine/input/input_module.h"
#include "game/music/music_randomizer.h"
#include "tests/game/core/game_fixture.h"

/// The game's own scenes on the program's headless engine, from a fresh save and a fixed seed.
class ContentTest : public GameTest {
  protected:
    ContentTest() {
        content::AddStandardModules(engine, /*headless=*/true);
        input = engine.GetModule<InputModule>();
        content::RegisterScenes();
        Random::InitState(7);
        MusicRandomizer::loadedSong = 0;
    }

    bool Load(const std::string& scene) { return engine.LoadFirstScene(scene); }
    static bool Showing(const char* name) { return GameObject::Find(name) != nullptr; }

    InputModule* input = nullptr;
};
