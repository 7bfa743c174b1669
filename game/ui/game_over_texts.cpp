/*
 * On each enable, picks one authored entry at random and writes it to the widgets that are set.
 */
#include "game/ui/game_over_texts.h"

#include "engine/core/random.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

void GameOverDescription::OnEnable() {
    Text* t = txt.get();
    if (!t) return;
    // Handled apart because an empty list has no index to pick.
    if (descriptions.empty()) {
        t->text = defaultText;
        return;
    }
    t->text =
        descriptions[static_cast<size_t>(Random::Range(0, static_cast<int>(descriptions.size())))];
}

void GameOverPromo::OnEnable() {
    if (projects.empty()) return;
    // One pick feeds both text and cover, so the name and the picture belong together.
    const Project& p =
        projects[static_cast<size_t>(Random::Range(0, static_cast<int>(projects.size())))];
    if (Text* t = txt.get()) t->text = p.projectName + " " + suffix;
    if (Image* c = cover.get()) c->sprite = p.projectCover;
}
