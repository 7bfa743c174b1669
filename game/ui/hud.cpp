/*
 * Copies this component's colours into the score widgets below it, at the moment one of its
 * methods is called.
 */
#include "game/ui/hud.h"

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ui/score_ui.h"

void HUD::RefreshColors() {
    ChangeScoreText();
    ChangeHighScoreText();
}

void HUD::ChangeScoreText() {
    for (ScoreUI* s : gameObject()->GetComponentsInChildren<ScoreUI>())
        if (Text* t = s->txt.get()) t->color = textColor;
}

void HUD::ChangeHighScoreText() {
    for (HighScoreUI* h : gameObject()->GetComponentsInChildren<HighScoreUI>()) {
        if (Text* t = h->txt.get()) t->color = textColor;
        // HighScoreUI sets its text colour again on every update, so its own two colours must
        // change too or the new colour would be lost.
        h->noHighScoreColor = textColor;
        h->highScoreColor = highScoreColor;
    }
}
