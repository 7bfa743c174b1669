/*
 * Drives the menu controllers through real scene loads and checks the results: which panels show,
 * what is saved and which scene becomes active. A test builds the menu in code, runs a frame so
 * that the controller picks its first panel, calls a method and then steps frames until the load
 * is done. Score, hard mode, song and time scale are static, so they outlive a scene change and
 * have to be set or reset around a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/files.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/menu_controller.h"
#include "game/core/scene_transition.h"
#include "game/core/sub_menu_controller.h"
#include "game/core/user_data.h"
#include "game/music/music_randomizer.h"
#include "game/ui/toggle_ui.h"
#include "tests/game/core/game_fixture.h"

namespace {

// Doubles as the first index past the end of panelList, where valid ones run from 0 to 2.
constexpr int kPanels = 3;

/// A menu of three panels and a loading panel (backdrop, fill, text), with a normal and a hard
/// game scene to start.
void BuildMenu() {
    GameObject::Create("Data")->AddComponent<GameData>();
    GameObject* menu = GameObject::Create("Menu");
    auto* controller = menu->AddComponent<MenuController>();
    controller->gameStartSceneName = "NormalGame";
    controller->gameStartSceneNameHard = "HardGame";
    for (int i = 0; i < kPanels; ++i)
        controller->panelList.emplace_back(GameObject::Create("Panel " + std::to_string(i)));
    GameObject* loading = GameObject::Create("Loading");
    // Child order matters: the transition takes its fill image from the second child and its text
    // from the third, so Fill and Text must stay at indices 1 and 2.
    for (const char* part : {"Backdrop", "Fill", "Text"})
        GameObject::Create(part)->transform()->SetParent(loading->transform());
    loading->transform()->GetChild(1)->gameObject()->AddComponent<Image>();
    loading->transform()->GetChild(2)->gameObject()->AddComponent<Text>();
    auto* transition = loading->AddComponent<SceneTransition>();
    transition->loadingPanel = loading;
    // The panel has to start hidden, because the transition looks up its image and text when a
    // load first shows it.
    loading->SetActive(false);
    controller->transition = transition;
}

void BuildGameScene(const char* name) {
    GameObject::Create(name);
}

/// Notes the loading fill at the end of every frame (after the load sequence has run).
class FillProbe : public Component {
  public:
    // Static, so the samples outlive the menu object that carries the probe. A test has to clear
    // them before it starts sampling.
    static inline std::vector<float> fills;
    Ref<Image> fill;
    void LateUpdate() override {
        if (Image* f = fill.get(); f && f->isActiveAndEnabled()) fills.push_back(f->fillAmount);
    }
};

}  // namespace

class MenuTest : public GameTest {
  protected:
    // The object a scene builds has a name that differs from the scene's, so finding it proves
    // that the builder ran and not just that the active name changed.
    MenuTest() {
        SceneManager::Register("NormalGame", [] { BuildGameScene("Normal Game"); });
        SceneManager::Register("HardGame", [] { BuildGameScene("Hard Game"); });
        MusicRandomizer::loadedSong = 0;
    }
    // The time scale is static; a test that stopped it must not leave the next one frozen.
    ~MenuTest() override { Time::timeScale = 1; }

    // The extra frame is needed because the controller shows its main panel when a frame runs. The
    // returned pointer is for use only until another scene replaces the menu.
    MenuController* Load() {
        LoadFirst("Menu", BuildMenu);
        Frames(1);
        return GameObject::Find("Menu")->GetComponent<MenuController>();
    }
    /// Which panels are showing.
    static std::vector<bool> Shown(const MenuController& menu) {
        std::vector<bool> out;
        for (const Ref<GameObject>& p : menu.panelList)
            out.push_back(p->activeSelf());
        return out;
    }
    /// Frames until the active scene is `name` (at most `limit`).
    bool FramesUntilScene(const std::string& name, int limit = 10) {
        // The name is tested before each frame and once more after the last, so a limit of 2 means
        // three looks and at most two frames.
        for (int i = 0; i < limit; ++i) {
            if (SceneManager::GetActiveScene().name == name) return true;
            Frames(1);
        }
        return SceneManager::GetActiveScene().name == name;
    }
};

TEST_F(MenuTest, ShowsExactlyOnePanelAndNoneForAnIndexOutsideTheList) {
    MenuController* menu = Load();
    using V = std::vector<bool>;
    EXPECT_EQ(Shown(*menu), (V{true, false, false})) << "the first frame shows the main panel";

    // The cases run in turn on one menu, so going from 2 to 1 also checks that the earlier panel
    // is hidden. An index outside 0 to 2 hides every panel but is still stored in currentPanel.
    struct Case {
        int index;
        V shown;
    } const cases[] = {{2, {false, false, true}},
                       {1, {false, true, false}},
                       {kPanels, {false, false, false}},
                       {-1, {false, false, false}},
                       {0, {true, false, false}}};
    for (const Case& c : cases) {
        menu->ChangePanel(c.index);
        EXPECT_EQ(Shown(*menu), c.shown) << "ChangePanel(" << c.index << ")";
        EXPECT_EQ(menu->currentPanel, c.index);
    }
    // Both methods lead back to panel 0. Moving to panel 2 first makes a method that does nothing
    // fail.
    for (auto back : {&MenuController::Initiate, &MenuController::Reset}) {
        menu->ChangePanel(2);
        (menu->*back)();
        EXPECT_EQ(Shown(*menu), (V{true, false, false}));
        EXPECT_EQ(menu->currentPanel, 0);
    }
    menu->TurnPanelOn(7);  // outside the list: nothing
    // Unlike ChangePanel with a bad index, TurnPanelOn leaves the visible panel alone.
    EXPECT_EQ(Shown(*menu), (V{true, false, false}));
}

TEST_F(MenuTest, StartGameWithASongClearsHardModeSavesAndLoadsTheNormalScene) {
    MenuController* menu = Load();
    GameManager::isHardMode = true;
    GameManager::currentScore = 12;
    GameData::highScore = 40;
    menu->StartGame(3);

    EXPECT_EQ(MusicRandomizer::loadedSong, 3);
    EXPECT_FALSE(GameManager::isHardMode);
    EXPECT_EQ(GameManager::currentScore, 0) << "the game rules are reset";
    EXPECT_EQ(menu->lastSceneName, "NormalGame");
    // No frame has run since StartGame, so a file found here was written within that call.
    std::optional<std::string> file = Files::ReadAll(SavePath());
    ASSERT_TRUE(file) << "saved before the load starts";
    std::optional<UserData> saved = UserDataFormat::Decode(*file);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->highScore, 40);
    EXPECT_EQ(Shown(*menu), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(menu->transition->gameObject()->activeSelf()) << "the loading panel shows";

    EXPECT_TRUE(FramesUntilScene("NormalGame"));
    EXPECT_TRUE(GameObject::Find("Normal Game"));
}

TEST_F(MenuTest, StartHardModeAfterAPausedGameOverUnpausesAndLoadsTheHardScene) {
    MenuController* menu = Load();
    MusicRandomizer::loadedSong = 2;
    GameManager::isPaused = true;
    Time::timeScale = 0;
    menu->StartHardMode();

    EXPECT_FALSE(GameManager::isPaused);
    EXPECT_EQ(Time::timeScale, 1);
    EXPECT_TRUE(GameManager::isHardMode);
    EXPECT_EQ(MusicRandomizer::loadedSong, 2) << "no number: the previous song stays";
    EXPECT_EQ(menu->lastSceneName, "HardGame");
    EXPECT_TRUE(FramesUntilScene("HardGame"));

    // The numbered form chooses the song as well.
    LoadFirst("Menu", BuildMenu);
    Frames(1);
    // Looks up the new controller, since `menu` belonged to the scene that HardGame replaced.
    GameObject::Find("Menu")->GetComponent<MenuController>()->StartHardMode(1);
    EXPECT_EQ(MusicRandomizer::loadedSong, 1);
    EXPECT_TRUE(GameManager::isHardMode);
}

TEST_F(MenuTest, LoadingFillFollowsProgressReachesOneAtNinetyPercentAndNeverMore) {
    MenuController* menu = Load();
    SceneTransition* transition = menu->transition.get();
    menu->StartGame();
    // The panel wakes when the load shows it.
    Image* fill = transition->shading.get();
    ASSERT_TRUE(fill) << "found on the loading panel's second child";
    ASSERT_TRUE(transition->text.get()) << "found on its third child";
    FillProbe::fills.clear();
    menu->gameObject()->AddComponent<FillProbe>()->fill = fill;

    EXPECT_TRUE(FramesUntilScene("NormalGame"));
    // The engine reports 0.3, 0.6 and 0.9 a frame apart before the new scene replaces the menu;
    // the fill shows each a frame later.
    const std::vector<float>& fills = FillProbe::fills;
    // The first sample is the empty fill; the others are progress divided by 0.9, so 0.3 gives
    // 1/3, 0.6 gives 2/3 and 0.9 gives 1. The count is asserted because the lines below index up
    // to 3.
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_FLOAT_EQ(fills[0], 0);
    EXPECT_NEAR(fills[1], 1.0f / 3, 1e-6);
    EXPECT_NEAR(fills[2], 2.0f / 3, 1e-6);
    EXPECT_FLOAT_EQ(fills[3], 1.0f) << "full at 0.9, never more";
}

TEST_F(MenuTest, StartLevelLoadsNothingUntilGoToLastScene) {
    MenuController* menu = Load();
    menu->ChangePanel(2);
    GameManager::currentScore = 9;
    menu->StartLevel("HardGame");
    EXPECT_EQ(menu->currentPanel, 0);
    EXPECT_EQ(GameManager::currentScore, 0);
    // Three frames are more than the two allowed below for the real load, so one begun too early
    // would show.
    Frames(3);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    menu->GoToLastScene();
    EXPECT_TRUE(FramesUntilScene("HardGame", 2));
}

TEST_F(MenuTest, UnknownSceneBringsTheMenuBack) {
    MenuController* menu = Load();
    menu->gameStartSceneName = "NoSuchScene";
    menu->StartGame();
    // The failed load has to undo what StartGame did to the panels: the main one returns and the
    // loading one goes away.
    Frames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(Shown(*menu), (std::vector<bool>{true, false, false}));
    EXPECT_FALSE(menu->transition->gameObject()->activeSelf());
    EXPECT_GE(Log::ErrorCount(), 1);
}

TEST_F(MenuTest, FirstFrameSetsTheSongModeToggleFromThePlayersSetting) {
    GameData::songModeOn = false;
    // The toggle is wired up inside the builder so that songMode is set before the controller's
    // first frame. BuildMenu has to run first, because the last line looks up the Menu object.
    LoadFirst("Menu", [] {
        BuildMenu();
        GameObject* sw = GameObject::Create("Song Mode");
        auto* image = sw->AddComponent<Image>();
        auto* toggle = sw->AddComponent<Toggle>();
        auto* look = sw->AddComponent<SongModeToggleUI>();
        look->toggle = toggle;
        look->btnImage = image;
        look->offSprite = Texture::White();
        GameObject::Find("Menu")->GetComponent<MenuController>()->songMode = toggle;
    });
    Frames(1);
    auto* toggle = GameObject::Find("Song Mode")->GetComponent<Toggle>();
    EXPECT_FALSE(toggle->isOn());
    // Moving the toggle must not write a changed value back into the setting it came from.
    EXPECT_FALSE(GameData::songModeOn);
    EXPECT_EQ(GameObject::Find("Song Mode")->GetComponent<Image>()->sprite, Texture::White());
}

TEST_F(MenuTest, SubMenuKeepsItsPanelsAsAuthored) {
    LoadFirst("Sub", [] {
        auto* sub = GameObject::Create("Sub")->AddComponent<SubMenuController>();
        for (int i = 0; i < 2; ++i)
            sub->panelList.emplace_back(GameObject::Create("Panel"));
    });
    Frames(2);
    auto* sub = GameObject::Find("Sub")->GetComponent<SubMenuController>();
    // Two frames have run and both panels are still active, where the main menu would have hidden
    // the second. Only ChangePanel narrows them to one.
    EXPECT_TRUE(sub->panelList[0]->activeSelf());
    EXPECT_TRUE(sub->panelList[1]->activeSelf());
    sub->ChangePanel(1);
    EXPECT_FALSE(sub->panelList[0]->activeSelf());
    EXPECT_TRUE(sub->panelList[1]->activeSelf());
}
