#include "content/bots/autoplay.h"
#include "content/games/cards/cards.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/games/cards/card.h"
#include "game/games/cards/card_manager.h"

namespace content {
namespace {

// A quick player: a cap is tapped about a fifth of a second after it shows, and taps come at
// most ten times a second, each down for a frame and up the next.
constexpr int kReactionTicks = 12;
constexpr int kTapGapTicks = 6;

}  // namespace

void CardsBot::Play(AutoplayBot& hands) {
    if (BotTicks() - lastTapTick_ < kTapGapTicks) return;
    GameObject* grid = GameObject::Find("Card Grid");
    const CardManager* manager = grid ? grid->GetComponent<CardManager>() : nullptr;
    const Camera* camera = Camera::main();
    if (!manager || !camera) return;
    if (cappedSince_.size() != manager->cardList.size())
        cappedSince_.assign(manager->cardList.size(), -1);
    int oldest = -1;
    for (size_t i = 0; i < manager->cardList.size(); ++i) {
        const Card* card = manager->cardList[i].get();
        const bool capped = card && card->IsCapped();
        if (!capped) {
            cappedSince_[i] = -1;
            continue;
        }
        if (cappedSince_[i] < 0) cappedSince_[i] = BotTicks();
        if (oldest < 0 || cappedSince_[i] < cappedSince_[size_t(oldest)]) oldest = int(i);
    }
    if (oldest < 0 || BotTicks() - cappedSince_[size_t(oldest)] < kReactionTicks) return;
    const Card* target = manager->cardList[size_t(oldest)].get();
    // The middle of the tile's top, where its cap sits.
    const Vector3 screen = camera->WorldToScreenPoint(target->transform()->position());
    hands.TapAt({screen.x, screen.y});
    lastTapTick_ = BotTicks();
}

}  // namespace content
