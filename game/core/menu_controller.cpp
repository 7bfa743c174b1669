/*
 * Drives the menus: switching panels, and starting a game in either mode. StartGame and
 * StartHardMode reset the rules, set the mode and, if given, the song, then hand the scene name to
 * LoadGameAsync. That runs a sequence which saves, begins the load and passes its progress to the
 * loading panel once a frame, until the new scene takes over or the load fails. The plain scene
 * loads at the end skip all of this.
 */
#include "game/core/menu_controller.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/math/mathf.h"
#include "engine/ui/toggle.h"
#include "game/core/game_data.h"
#include "game/core/game_manager.h"
#include "game/core/scene_transition.h"
#include "game/music/music_randomizer.h"
#include "game/ui/toggle_ui.h"

void MenuController::Start() {
    GameData::Refresh();  // another instance may have saved better scores meanwhile
    Initiate();
    Toggle* toggle = songMode.get();
    if (!toggle) return;
    toggle->SetIsOn(GameData::songModeOn);
    if (auto* look = toggle->gameObject()->GetComponent<SongModeToggleUI>()) look->UpdateUI();
}

void MenuController::Initiate() {
    // Hiding comes first: in the other order the main panel would be switched off again.
    TurnOffAllPanels();
    TurnPanelOn(0);
    currentPanel = 0;
}

void MenuController::Reset() {
    Initiate();
}

void MenuController::TurnOffAllPanels() {
    for (const Ref<GameObject>& panel : panelList)
        if (GameObject* p = panel.get()) p->SetActive(false);
}

void MenuController::TurnPanelOn(int indx) {
    if (indx < 0 || indx >= static_cast<int>(panelList.size())) return;
    if (GameObject* p = panelList[size_t(indx)].get()) p->SetActive(true);
}

void MenuController::ChangePanel(int indx) {
    TurnOffAllPanels();
    TurnPanelOn(indx);
    currentPanel = indx;
}

void MenuController::StartLevel(const std::string& levelName) {
    Initiate();
    GameManager::ResetGame();
    lastSceneName = levelName;
}

void MenuController::StartGame() {
    GameManager::ResetGame();
    // Set after the reset, so the choice of mode holds whatever ResetGame leaves in the flag.
    GameManager::isHardMode = false;
    lastSceneName = gameStartSceneName;
    LoadGameAsync(gameStartSceneName);
}

void MenuController::StartGame(int lvl) {
    GameManager::ResetGame();
    GameManager::isHardMode = false;
    MusicRandomizer::loadedSong = lvl;
    lastSceneName = gameStartSceneName;
    LoadGameAsync(gameStartSceneName);
}

void MenuController::StartHardMode() {
    GameManager::ResetGame();
    GameManager::isHardMode = true;
    lastSceneName = gameStartSceneNameHard;
    LoadGameAsync(gameStartSceneNameHard);
}

void MenuController::StartHardMode(int lvl) {
    GameManager::ResetGame();
    GameManager::isHardMode = true;
    MusicRandomizer::loadedSong = lvl;
    lastSceneName = gameStartSceneNameHard;
    LoadGameAsync(gameStartSceneNameHard);
}

void MenuController::LoadGameAsync(const std::string& sceneName) {
    StartSequence(LoadGameSequence(sceneName));
}

// The name is taken by value because the sequence runs on over many frames, when the string given
// to LoadGameAsync may be gone.
Sequence MenuController::LoadGameSequence(std::string sceneName) {
    GameData::Save();
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(sceneName);
    TurnOffAllPanels();
    if (SceneTransition* t = transition.get()) t->gameObject()->SetActive(true);
    lastSceneName = sceneName;
    // The new scene replaces this one when the load completes, which ends the sequence.
    while (!load->isDone && !load->failed) {
        // The panel is looked up again each frame, as it may be absent. The fill is complete at a
        // progress of 0.9: 0.45 shows as half, and the clamp holds anything above 0.9 at 1.
        if (SceneTransition* t = transition.get())
            t->setShading(Mathf::Clamp01(load->progress / 0.9f));
        co_await NextFrame();
    }
    if (!load->failed) co_return;
    // An unknown scene leaves the player in the menu rather than behind the loading panel.
    Log::Error("MenuController: scene \"{}\" could not be loaded; check the menu's scene names",
               sceneName);
    if (SceneTransition* t = transition.get()) t->gameObject()->SetActive(false);
    Initiate();
}

void MenuController::StartGameAt() {
    SceneManager::LoadScene(gameStartSceneName);
}

void MenuController::BackToMainMenu() {
    SceneManager::LoadScene(mainMenu);
}

void MenuController::GoToLastScene() {
    SceneManager::LoadScene(lastSceneName);
}
