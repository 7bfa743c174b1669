#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class GameObject;
class SceneTransition;
class Toggle;

/// The menus: shows one panel of `panelList` at a time, starts a game in normal or hard mode
/// (optionally with a chosen song) and loads scenes, the game scenes asynchronously behind the
/// loading panel of `transition`.
class MenuController : public Component {
  public:
    /// Index 0 is the main panel.
    std::vector<Ref<GameObject>> panelList;
    /// The panel last switched to (possibly an index outside the list).
    int currentPanel = 0;
    Ref<SceneTransition> transition;
    std::string gameStartSceneName;
    std::string gameStartSceneNameHard;
    std::string mainMenu = "BasicMainMenu";
    std::string lastSceneName = "BasicMainMenu";
    /// The menu's song-mode toggle; may be absent.
    Ref<Toggle> songMode;

    void Initiate();
    void Reset();
    void TurnOffAllPanels();
    /// Nothing for an index outside the list.
    void TurnPanelOn(int indx);
    /// An index outside the list leaves every panel hidden.
    void ChangePanel(int indx);
    /// Back to the main panel with fresh game rules; remembers `levelName` but loads nothing.
    void StartLevel(const std::string& levelName);
    void StartGame();
    /// Also chooses song `lvl` for the game scene (out of range: a random song).
    void StartGame(int lvl);
    void StartHardMode();
    void StartHardMode(int lvl);
    /// Saves, hides the panels, shows the loading panel and loads `sceneName` asynchronously,
    /// the fill following the load's progress.
    void LoadGameAsync(const std::string& sceneName);
    /// A plain load of `gameStartSceneName`, without resetting or saving.
    void StartGameAt();
    void BackToMainMenu();
    void GoToLastScene();

    void Start() override;

  private:
    Sequence LoadGameSequence(std::string sceneName);
};
