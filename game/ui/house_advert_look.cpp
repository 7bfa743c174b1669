/*
 * Builds the advert's interface in code, as child objects of a given panel: backdrop, texts,
 * countdown and close button. Install gives DressPanel to the house advertising service as its
 * dressing callback and registers that service, so the building happens when the service calls
 * back. From then on the countdown component rewrites its own label on each update from the
 * seconds the panel has left.
 */
#include "game/ui/house_advert_look.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/platform/advertising_house.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace {

// Over every game panel.
constexpr int kSortingOrder = 1000;

// Both offsets are zero, so the anchors alone place the child, as shares of its parent: {0.08,
// 0.56} to {0.92, 0.72} covers 84 % of the width and 16 % of the height.
GameObject* Child(GameObject* parent, const char* name, Vector2 anchorMin, Vector2 anchorMax) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    auto* rect = o->AddComponent<RectTransform>();
    rect->SetRect(anchorMin, anchorMax, {0, 0}, {0, 0});
    return o;
}

// Labels take no raycasts, so a press on the X reaches the button's image beneath it.
Text* Label(GameObject* o, std::string text, int fontSize, Color color) {
    auto* t = o->AddComponent<Text>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MIDDLE_CENTER;
    t->raycastTarget = false;
    return t;
}

}  // namespace

namespace HouseAdvertLook {

void DressPanel(GameObject* panel, const std::string& /*placementId*/) {
    // May be null: the close button then gets no listener and the countdown text stays empty.
    auto* live = panel->GetComponent<HouseAdvertPanel>();
    auto* canvas = panel->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;

    // The backdrop takes every press, so nothing behind the advert can be touched.
    GameObject* backdrop = Child(panel, "Backdrop", {0, 0}, {1, 1});
    backdrop->AddComponent<Image>()->color = {0.07f, 0.06f, 0.12f, 0.97f};

    const Color ink{0.96f, 0.94f, 1, 1};
    Label(Child(panel, "Title", {0.08f, 0.56f}, {0.92f, 0.72f}), "Lyric Arcade", 72, ink);
    Label(Child(panel, "Message", {0.08f, 0.38f}, {0.92f, 0.54f}),
          "Nine games, one song at a time.\nThanks for playing!", 34, ink);

    GameObject* countdown = Child(panel, "Countdown", {0.08f, 0.08f}, {0.92f, 0.16f});
    auto* timer = countdown->AddComponent<HouseAdvertCountdown>();
    timer->label = Label(countdown, "", 28, {0.75f, 0.72f, 0.85f, 1});
    timer->panel = live;
    // Fills the label now, as it was created empty and would stay so until the component's first
    // update.
    timer->Update();

    // A square in the top right corner.
    GameObject* close = Child(panel, "Close", {1, 1}, {1, 1});
    // Both anchors sit on the corner, so the offsets give the size: -150 to -30 is a square of 120
    // units, 30 units in from the top and right edges.
    close->GetComponent<RectTransform>()->SetRect({1, 1}, {1, 1}, {-150, -150}, {-30, -30});
    close->AddComponent<Image>()->color = {0.85f, 0.2f, 0.35f, 1};
    auto* button = close->AddComponent<Button>();
    if (live) button->onClick.AddListener(live, &HouseAdvertPanel::Close);
    Label(Child(close, "X", {0, 0}, {1, 1}), "X", 56, Color::white());
}

std::shared_ptr<HouseAdvertising> Install() {
    auto service = std::make_shared<HouseAdvertising>();
    // Set before the service is registered, so no advert can be shown through it undressed.
    service->dressPanel = DressPanel;
    Advertising::SetService(service);
    return service;
}

}  // namespace HouseAdvertLook

void HouseAdvertCountdown::Update() {
    Text* t = label.get();
    HouseAdvertPanel* p = panel.get();
    if (!t || !p) return;
    // Rounded up, so 4.2 s left reads 5 and 0 appears only when no time is left.
    t->text = fmt::format("Closes in {} s", static_cast<int>(std::ceil(p->secondsLeft())));
}
