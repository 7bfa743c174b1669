/*
 * Builds Home's loading panel, hidden until it is needed: a shade, a progress bar that starts
 * empty, and a tip. The returned SceneTransition holds the panel, and the tip looks up its line
 * through the menu each time the panel is shown.
 */
#include "content/home_games.h"
#include "content/home_panels.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/core/scene_transition.h"

namespace content {

SceneTransition* BuildLoadingPanel(GameObject* screen, MenuController* menu) {
    // Objects
    GameObject* loading = look::Node(screen, "Loading Panel", {0, 0}, {1, 1});
    GameObject* loadingShade = look::Node(loading, "Shade", {0, 0}, {1, 1});
    GameObject* loadingBack = look::Box(loadingShade, "Bar Back", {0.5f, 0.45f}, {560, 36});
    // Smaller than the back by 12 both ways, which leaves an even border of 6 around the bar.
    GameObject* loadingFill = look::Box(loading, "Bar Fill", {0.5f, 0.45f}, {548, 24});
    GameObject* loadingLabel = look::Box(loading, "Label", {0.5f, 0.52f}, {600, 70});
    GameObject* loadingTip = look::Box(loading, "Tip", {0.5f, 0.36f}, {620, 100});

    // Components and values
    look::Fill(loadingShade, look::kBackground, true);
    look::Card(loadingBack, {560, 36}, 18, look::kCardLight);
    Image* fill = look::Card(loadingFill, {548, 24}, 12, look::kAccent);
    fill->type = Image::Type::FILLED;
    fill->fillMethod = Image::FillMethod::HORIZONTAL;
    fill->fillAmount = 0;
    look::Label(loadingLabel, "Loading\u2026", 52, look::kInk);
    auto* tip = loadingTip->AddComponent<LoadingTip>();
    tip->txt = look::Label(loadingTip, "", 30, look::kInkSoft);
    auto* transition = loading->AddComponent<SceneTransition>();
    // Showing the panel later runs LoadingTip::OnEnable, which returns without writing unless its
    // text and menu are both set.
    loading->SetActive(false);

    // References
    transition->loadingPanel = loading;
    tip->menu = menu;
    return transition;
}

}  // namespace content
