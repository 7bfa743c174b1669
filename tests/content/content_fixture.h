#pragma once

#include <optional>
#include <string>

#include "content/content.h"
#include "content/home_games.h"
#include "content/modules.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/platform/files.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/user_data.h"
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
        content::GamePicker::ForgetPick();
    }

    bool Load(const std::string& scene) { return engine.LoadFirstScene(scene); }
    static bool Showing(const char* name) { return GameObject::Find(name) != nullptr; }
    /// The save file as the game wrote it, decoded; empty when it is missing or unreadable.
    std::optional<UserData> SavedData() const {
        std::optional<std::string> file = Files::ReadAll(SavePath());
        return file ? UserDataFormat::Decode(*file) : std::nullopt;
    }
    /// A text of the game-over panel's card ("Score", "High Score", ...).
    static std::string PanelText(const char* path) {
        Transform* card = GameObject::Find("Game Over Panel")->transform()->Find("Card");
        return card->Find(path)->gameObject()->GetComponent<Text>()->text;
    }

    /// Taps the middle of the Home screen's element at `path` and lets two frames run.
    void PressOnHome(const char* path) {
        GameObject* root = GameObject::Find("Home Screen");
        ASSERT_NE(root, nullptr);
        Transform* t = root->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        input->QueueTap(t->gameObject()->GetComponent<RectTransform>()->ScreenRect().center());
        Frames(2);
    }

    InputModule* input = nullptr;
};
