#include <string>

#include "content/home_panels.h"
#include "content/library.h"
#include "content/look.h"
#include "content/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "game/core/menu_controller.h"
#include "game/core/scene_transition.h"
#include "game/core/shop_manager.h"
#include "game/ui/menu_theme.h"

namespace content {
namespace {

/// The panel the next Home opens on (`RebuildHome`); the hub otherwise.
int reopenPanel = home_panel::kHub;

/// Opens the menu on `panel` once the menu's own start has shown the hub.
class OpenOnPanel : public Component {
  public:
    Ref<MenuController> menu;
    int panel = home_panel::kHub;

    void Start() override {
        if (menu) menu->ChangePanel(panel);
    }
};

/// The screen every panel shares: the backdrop, the game's name and the way back to the title.
GameObject* BuildHomeScreen(MenuController* menu) {
    GameObject* screen = look::UiRoot("Home Screen");
    look::Backdrop(screen);
    GameObject* header = look::Box(screen, "Header", {0.5f, 0.955f}, {700, 70});
    Button* toTitle = look::MakeButton(screen, "Title Button", "Title", {0, 1}, {150, 64},
                                       {100, -62}, look::kNeutral, 28);
    look::Label(header, "LYRIC ARCADE", 46, look::kInk);
    toTitle->onClick.AddListener(menu, &MenuController::BackToMainMenu);
    return screen;
}

}  // namespace

GameObject* Panel(GameObject* screen, const std::string& name, const std::string& heading) {
    GameObject* panel = look::Node(screen, name, {0, 0}, {1, 1});
    look::Label(look::Box(panel, "Heading", {0.5f, 0.855f}, {680, 80}), heading, 60, look::kInk);
    return panel;
}

Button* BackButton(GameObject* panel, MenuController* menu) {
    Button* back = look::MakeButton(panel, "Back Button", "Back", {0.5f, 0.09f}, {300, 100}, {0, 0},
                                    look::kNeutral, 40);
    back->onClick.AddListener(menu, &MenuController::ChangePanel, home_panel::kHub);
    return back;
}

void RebuildHome() {
    GameObject* menu = GameObject::Find("Menu");
    auto* controller = menu ? menu->GetComponent<MenuController>() : nullptr;
    reopenPanel = controller ? controller->currentPanel : home_panel::kHub;
    SceneManager::LoadScene("Home");
}

void PrepareHomePictures() {
    // Function-local statics are made once, safely from any thread.
    look::Disc();
    PrepareSwitchPictures();
}

void BuildHome() {
    BuildKeepers();

    // Objects
    GameObject* camera = GameObject::Create("Main Camera");
    GameObject* menu = GameObject::Create("Menu");
    GameObject* shopObject = GameObject::Create("Shop");

    // Components and values
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->backgroundColor = look::kBackground;
    auto* controller = menu->AddComponent<MenuController>();
    auto* theme = menu->AddComponent<MenuTheme>();
    auto* shop = shopObject->AddComponent<ShopManager>();

    // The panels, in the order of the menu's list
    GameObject* screen = BuildHomeScreen(controller);
    GameObject* hub = BuildHubPanel(screen, controller, theme);
    GameObject* songsPanel = BuildSongsPanel(screen, controller);
    GameObject* shopPanel = BuildShopPanel(screen, controller, shop);
    SettingsPanel settings = BuildSettingsPanel(screen, controller);
    SceneTransition* transition = BuildLoadingPanel(screen, controller);

    // References
    controller->panelList = {hub, songsPanel, shopPanel, settings.panel};
    controller->transition = transition;
    controller->songMode = settings.songMode;
    shop->shop = library::ShopItems();
    theme->theme = library::MenuColors();
    // Added after the controller, so it starts after it.
    if (reopenPanel != home_panel::kHub) {
        auto* open = menu->AddComponent<OpenOnPanel>();
        open->menu = controller;
        open->panel = reopenPanel;
        reopenPanel = home_panel::kHub;
    }
}

}  // namespace content
