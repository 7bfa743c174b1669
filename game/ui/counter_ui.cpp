/*
 * Two displays that recompute a ratio from the game manager's counts on each update, then write
 * text and colour through one shared helper. Because the update recomputes progress first, a value
 * set from outside lasts only until then.
 */
#include "game/ui/counter_ui.h"

#include <fmt/format.h>

#include "engine/ui/text.h"
#include "game/core/game_manager.h"

namespace {

void Show(Text* t, std::string& displayText, int current, int total, float progress,
          float lowThreshold, Color high, Color low) {
    // Filled before the null check, so the string stays current even without a text element.
    displayText = fmt::format("{} / {}", current, total);
    if (!t) return;
    t->text = displayText;
    // A NaN progress compares false and so shows the high colour.
    t->color = progress <= lowThreshold ? low : high;
}

}  // namespace

void CounterUI::RefreshProgress() {
    // Dividing as floats matters: integer division would turn 3 / 10 into 0.
    progress =
        static_cast<float>(GameManager::currentCount) / static_cast<float>(GameManager::totalCount);
}

void CounterUI::Update() {
    RefreshProgress();
    Show(textElement.get(), displayText, GameManager::currentCount, GameManager::totalCount,
         progress, lowThreshold, highColor, lowColor);
}

void LivesUI::RefreshProgress() {
    // Two of five lives give 0.4, which already counts as low at the default threshold.
    progress =
        static_cast<float>(GameManager::currentLives) / static_cast<float>(GameManager::maxLives);
}

void LivesUI::Update() {
    RefreshProgress();
    Show(textElement.get(), displayText, GameManager::currentLives, GameManager::maxLives, progress,
         lowThreshold, highColor, lowColor);
}
