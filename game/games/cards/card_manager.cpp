/*
 * Lays out the card grid, then caps random uncapped cards at a quickening pace. Start fills the
 * lists and starts two sequences that share `capSpawnTime`: one waits that long before each cap,
 * the other shortens it step by step. `passiveCardList` holds the match IDs of uncapped cards;
 * SpawnCap takes one out and a card's finishing tap puts it back. Update compares that list's size
 * with the last published count and raises the event on a change.
 */
#include "game/games/cards/card_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "game/core/game_manager.h"
#include "game/games/cards/card.h"
#include "game/services/object_pooler.h"

void CardManager::Start() {
    cellSize = 1;
    gridSize = 4;
    matchesInRound = 0;
    cardList.clear();
    passiveCardList.clear();
    totalCards = passiveCards = numToSpawn;
    capSpawnTime = baseCapSpawnTime;
    capFluxTime = baseCapSpawnTime;
    SpawnCards(numToSpawn);
    StartSequence(CapSequence());
    StartSequence(IntervalSequence());
    PublishPassiveCards();
}

void CardManager::Update() {
    if (GameManager::isPaused) return;
    PublishPassiveCards();
}

void CardManager::PublishPassiveCards() {
    const int count = static_cast<int>(passiveCardList.size());
    // `published_` forces the first event, even when the count equals the `numToSpawn` that Start
    // put in `passiveCards`. Changes that cancel out between two calls raise none.
    const bool changed = !published_ || count != passiveCards;
    passiveCards = count;
    published_ = true;
    if (changed) onPassiveCardsChanged.Invoke();
}

void CardManager::SpawnCards(int num) {
    // Odd counts are rounded up to even: 7 becomes 8, which with a grid size of 4 makes two rows
    // of four.
    const int count = num % 2 == 0 ? num : num + 1;
    // A grid size below 1 would divide by zero; such a grid is one card wide.
    const int perRow = std::max(gridSize, 1);
    int largestX = 0;
    int largestZ = 0;
    bool made = false;
    for (int i = 0; i < count; ++i) {
        const int x = i % perRow;
        const int z = i / perRow;
        Card* card = SpawnOneCard(x, z, i);
        if (!card) continue;
        cardList.emplace_back(card);
        passiveCardList.push_back(i);
        largestX = made ? std::max(largestX, x) : x;
        largestZ = made ? std::max(largestZ, z) : z;
        made = true;
    }
    const int columns = largestX + 1;
    const int rows = made ? largestZ + 1 : 1;
    // The longer side sets how far the camera backs off. Four columns and two rows give c = 4 and
    // the position (3, 9, -13).
    const int c = std::max(columns, rows);
    if (Camera* camera = cam.get())
        camera->transform()->SetPosition(Vector3(static_cast<float>(largestX),
                                                 static_cast<float>(3 * c - 3),
                                                 static_cast<float>(rows + 5 - 5 * c)));
}

Card* CardManager::SpawnOneCard(int x, int z, int matchID) {
    ObjectPooler* p = pooler.get();
    if (!p) {
        Log::Error("CardManager: \"{}\" has no pooler for its cards", name());
        return nullptr;
    }
    // Cards stand two cells apart in x and four in z: with `cellSize` 1, x = 3 and z = 1 give 6
    // and 4.
    const Vector3 at(2 * cellSize * static_cast<float>(x), transform()->position().y,
                     4 * cellSize * static_cast<float>(z));
    GameObject* object = p->SpawnFromPool(cardTag, at, Quaternion::identity());
    if (!object) return nullptr;
    Card* card = object->GetComponent<Card>();
    if (!card) {
        Log::Error("CardManager: the pool \"{}\" hands out objects without a Card", cardTag);
        return nullptr;
    }
    // Needed on every spawn, because a card resets its ID to -1 when disabled.
    card->matchID = matchID;
    card->handler = handler;
    if (object->transform()->childCount() > 0) {
        Transform* shadow = object->transform()->GetChild(0);
        // Puts the shadow at world height 0, whatever the height of the manager, keeping its x and
        // z.
        Vector3 ground = shadow->position();
        ground.y = 0;
        shadow->SetPosition(ground);
    }
    return card;
}

void CardManager::SpawnCap() {
    // The cap sequence checks for an uncapped card before its wait, but another component may
    // take the last one away during the wait.
    if (passiveCardList.empty()) return;
    const int pick = Random::Range(0, static_cast<int>(passiveCardList.size()));
    const int index = passiveCardList[static_cast<size_t>(pick)];
    if (Card* card = CardAt(index)) card->ChangeState(Card::State::Active);
    // Erases by list position, not by match ID, and even when no card was found, so a dead entry
    // isn't drawn again.
    passiveCardList.erase(passiveCardList.begin() + pick);
}

// A repeated ID would count the card twice and let SpawnCap draw it while it is already capped.
void CardManager::AddCardToPassiveList(int cardIndx) {
    if (std::find(passiveCardList.begin(), passiveCardList.end(), cardIndx) ==
        passiveCardList.end())
        passiveCardList.push_back(cardIndx);
}

void CardManager::RemoveCardFromPassiveList(int cardIndx) {
    auto at = std::find(passiveCardList.begin(), passiveCardList.end(), cardIndx);
    if (at != passiveCardList.end()) passiveCardList.erase(at);
}

Vector3 CardManager::GetGridCenter() const {
    const float middle = cellSize * static_cast<float>(gridSize / 2);
    return {middle, transform()->position().y, middle};
}

int CardManager::RemoveAllCards() {
    const int count = static_cast<int>(cardList.size());
    while (!cardList.empty()) {
        Ref<Card> card = cardList.back();
        cardList.pop_back();
        if (Card* c = card.get()) c->gameObject()->SetActive(false);
    }
    return count;
}

void CardManager::RemoveCard(Card* card) {
    if (!card) return;
    auto at = std::find_if(cardList.begin(), cardList.end(),
                           [card](const Ref<Card>& c) { return c.get() == card; });
    if (at != cardList.end()) cardList.erase(at);
    card->Deactivate();
}

Color CardManager::GenerateRandomColor() {
    const float r = Random::Range(0.0f, 1.0f);
    const float g = Random::Range(0.0f, 1.0f);
    const float b = Random::Range(0.0f, 1.0f);
    return {r, g, b, 1};
}

Card* CardManager::CardAt(int index) const {
    if (index < 0 || index >= static_cast<int>(cardList.size())) return nullptr;
    return cardList[static_cast<size_t>(index)].get();
}

// Below 1 the step shrinks to `capStep` times `capSpawnLimit`, for limits from 0 to 1. With step
// 0.1, limit 0.3 and base 2, a time of 1.5 becomes 1.4, but 0.8 becomes 0.77. The last clamp lands
// exactly on the limit, which lets IntervalSequence end.
float CardManager::NextCapSpawnTime() const {
    float r = capStep;
    if (capSpawnTime < 1) r = capStep - Mathf::Lerp(0, capStep, 1 - capSpawnLimit);
    r = Mathf::Clamp(r, 0.0f, capSpawnTime);
    return Mathf::Clamp(capSpawnTime - r, capSpawnLimit, baseCapSpawnTime);
}

Sequence CardManager::CapSequence() {
    // Once every card is capped this ends for good: cards freed later get no new caps.
    while (!passiveCardList.empty()) {
        // The time is read afresh each round, so a shortened value applies from the next wait. If
        // the game is paused when the wait ends, that cap is skipped and a full wait follows.
        co_await Seconds(capSpawnTime);
        if (!GameManager::isPaused) SpawnCap();
    }
}

Sequence CardManager::IntervalSequence() {
    while (capSpawnTime > capSpawnLimit) {
        co_await Seconds(capFluxTime);
        capSpawnTime = NextCapSpawnTime();
        Log::Debug("Cap Spawn Time: {}", capSpawnTime);
    }
}
