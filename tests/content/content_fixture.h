#pragma once

#include "content/content.h"
#include "engine/audio/audio_module.h"
#include "engine/core/random.h"
#include "engine/input/input_module.h"
#include "engine/ui/ui_module.h"
#include "game/music/music_randomizer.h"
#include "tests/game/core/game_fixture.h"

/// The game's own scenes on an engine with input, UI and virtual audio, as the program runs
/// them headless, from a fresh save and a fixed seed.
class ContentTest : public GameTest {
  protected:
    ContentTest() {
        input = engine.AddModule<InputModule>();
        engine.AddModule<UiModule>();
        engine.AddModule<AudioModule>(AudioBackend::VIRTUAL);
        content::RegisterScenes();
        Random::InitState(7);
        MusicRandomizer::loadedSong = 0;
    }

    bool Load(const std::string& scene) { return engine.LoadFirstScene(scene); }
    static bool Showing(const char* name) { return GameObject::Find(name) != nullptr; }

    InputModule* input = nullptr;
};
