/*
 * Copies a theme's colours into the assigned images; a later change to the theme shows only after
 * another apply call.
 */
#include "game/ui/menu_theme.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"

void MenuTheme::ApplyColors() {
    // A missing theme is logged only here; the single-colour methods can be called on their own,
    // so they check again and return silently.
    if (!theme) {
        Log::Error("MenuTheme: \"{}\" has no theme; set its theme field", gameObject()->name);
        return;
    }
    ApplyBackgroundColor();
    ApplyPrimaryColor();
    ApplySecondaryColor();
}

void MenuTheme::ApplyBackgroundColor() {
    if (Image* i = bg.get(); i && theme) i->color = theme->bgColor;
}

void MenuTheme::ApplyPrimaryColor() {
    if (!theme) return;
    for (const Ref<Image>& i : primaries)
        if (i) i->color = theme->primaryColor;
}

void MenuTheme::ApplySecondaryColor() {
    if (!theme) return;
    for (const Ref<Image>& i : secondaries)
        if (i) i->color = theme->secondaryColor;
}
