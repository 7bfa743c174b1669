/*
 * Turns enabling, disabling and presses into one tint: each handler updates the state first, then
 * has RefreshLook choose the colour.
 */
#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/core/game_object.h"

Graphic* Selectable::shownGraphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

void Selectable::RefreshLook() {
    Graphic* g = shownGraphic();
    if (!g) return;
    // Disabled wins over pressed, so a control made non-interactable while held shows
    // disabledColor.
    g->tint = !interactable ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Selectable::PointerDown() {
    pressed_ = true;
    RefreshLook();
}

void Selectable::PointerUp() {
    pressed_ = false;
    RefreshLook();
}

void Selectable::OnEnable() {
    enabled_.push_back(this);
    pressed_ = false;  // a copy of a held control starts released
    RefreshLook();
}

void Selectable::OnDisable() {
    std::erase(enabled_, this);
    pressed_ = false;
    RefreshLook();
}
