/*
 * Fetches the player car once at start and turns its speed share into the meter's value and label;
 * without a car both keep their last values.
 */
#include "game/games/lap_racing/speed_percent_ui.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/text.h"
#include "game/games/lap_racing/player_car_controller.h"

void SpeedPercentUI::Start() {
    player = PlayerCarController::Instance.get();
}

void SpeedPercentUI::UpdateProgressValues() {
    const PlayerCarController* car = player.get();
    if (!car) return;
    // At scale 1 a share of 0.756 shows as 76%.
    progress = std::clamp(car->SpeedPercent() * speedScale, 0.0f, 1.0f);
    if (Text* t = txt.get()) t->text = fmt::format("Speed {}%", int(std::lround(progress * 100)));
}
