#include "content/bots/autoplay.h"
#include "content/games/push_tiles/push_tiles.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_module.h"
#include "game/games/push_tiles/push_tile_grid.h"

namespace content {
namespace {

// Where drags start: the lower middle of the reference screen, clear of the HUD.
constexpr Vector2 kDragStart{375, 520};
constexpr float kDragLength = 160;
// Bot ticks (60ths of a second) from a press to its release, and from there to the next press.
constexpr int kGestureTicks = 2;
constexpr int kRestTicks = 7;

Vector2 DragOf(Swipe s) {
    switch (s) {
        case Swipe::UP:
            return {0, kDragLength};
        case Swipe::DOWN:
            return {0, -kDragLength};
        case Swipe::LEFT:
            return {-kDragLength, 0};
        case Swipe::RIGHT:
            return {kDragLength, 0};
        case Swipe::NONE:
            break;
    }
    return {0, 0};
}

}  // namespace

bool PushTilesBot::WrongThisTime() {
    // A dice of its own, so that the bot leaves the game's shared generator alone.
    if (!seeded_) dice_ = 2654435761u * uint32_t(std::llround(BotTicks()) + 1);
    seeded_ = true;
    dice_ = dice_ * 1664525u + 1013904223u;
    return (dice_ >> 8) % 1000 < wrongPerMille;
}

void PushTilesBot::Play(AutoplayBot& hands) {
    InputModule* input = hands.input();
    if (!input || BotTicks() < waitUntil_) return;
    if (phase_ != 0 && BotTicks() - stepAt_ < 1) return;
    stepAt_ = BotTicks();
    switch (phase_) {
        case 0: {
            GameObject* gridObject = GameObject::Find("Tile Grid");
            const PushTileGrid* grid =
                gridObject ? gridObject->GetComponent<PushTileGrid>() : nullptr;
            const Swipe wanted = grid ? grid->ExpectedSwipe() : Swipe::NONE;
            if (wanted == Swipe::NONE) return;
            Swipe s = wanted;
            if (WrongThisTime()) s = static_cast<Swipe>((static_cast<int>(wanted) + 1) % 4);
            from_ = kDragStart;
            to_ = from_ + DragOf(s);
            input->QueuePointerDown(from_);
            // A press due between two frames counts from when it was due, so that long frames
            // keep the pace on average rather than rounding every wait up.
            pressAt_ = BotTicks() - waitUntil_ < Time::unscaledFrameSteps ? waitUntil_ : BotTicks();
            phase_ = 1;
            return;
        }
        case 1:
            input->QueuePointerMove(from_ + (to_ - from_) * 0.5f);
            phase_ = 2;
            return;
        default:
            input->QueuePointerUp(to_);
            phase_ = 0;
            waitUntil_ = pressAt_ + kGestureTicks + kRestTicks;
            return;
    }
}

}  // namespace content
