/*
 * Drives fill images from one progress value that a subclass can supply.
 */
#include "game/ui/meter_ui.h"

#include "engine/ui/image.h"
#include "game/core/game_manager.h"

void MeterUI::UpdateUIFill() {
    for (const Ref<Image>& ref : imgs) {
        Image* img = ref.get();
        if (!img) continue;
        img->fillAmount = progress;
        img->color = progress <= lowThreshold ? lowColor : highColor;
    }
}

// The value is refreshed before it is drawn, so the images show this frame's progress and not the
// last one's.
void MeterUI::Update() {
    UpdateProgressValues();
    UpdateUIFill();
}

void TimerUI::UpdateProgressValues() {
    progress = GameManager::GetTimePercent();
}
