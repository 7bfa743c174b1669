/*
 * Passes reveals and unreveals on to the manager's list of uncapped cards, adds points to the
 * shared score and settles the pair in the two holds. The pair check is a coroutine that copies
 * the holds when it runs, so both must be filled by then.
 */
#include "game/games/cards/match_handler.h"

#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/games/cards/card.h"
#include "game/games/cards/card_manager.h"

void MatchHandler::Start() {
    currentCardOne = nullptr;
    currentCardTwo = nullptr;
}

void MatchHandler::RevealCard(Card* card) {
    if (card) RevealCard(card->matchID);
}

void MatchHandler::RevealCard(int indx) {
    if (CardManager* m = manager.get()) m->RemoveCardFromPassiveList(indx);
}

void MatchHandler::UnrevealCard(int indx) {
    if (CardManager* m = manager.get()) m->AddCardToPassiveList(indx);
}

void MatchHandler::ResetCurrentCards() {
    if (Card* one = currentCardOne.get()) one->ChangeState(Card::State::Passive);
    if (Card* two = currentCardTwo.get()) two->ChangeState(Card::State::Passive);
    currentCardOne = nullptr;
    currentCardTwo = nullptr;
}

void MatchHandler::EarnPoint() {
    GameManager::AddToScore(1);
}

void MatchHandler::EarnAllMatchPoints() {
    GameManager::AddToScore(CardManager::matchesInRound);
}

Sequence MatchHandler::CheckMatch() {
    // Kept, since the reset below empties the holds.
    Ref<Card> one = currentCardOne;
    Ref<Card> two = currentCardTwo;
    if (!one || !two) co_return;
    if (one->matchID != two->matchID) {
        // The holds stay filled during this wait, so `canReveal()` remains false until the reset
        // unless something else empties them.
        co_await Seconds(nextMatchDelay);
        GameManager::AddTime(-1);
        ResetCurrentCards();
        co_return;
    }
    // ID 0 pays the round's bonus, other IDs one point: a pair with ID 3 adds 1.
    if (one->matchID != 0)
        EarnPoint();
    else
        EarnAllMatchPoints();
    // Goes before the turn-off, so the cards turn Passive first.
    ResetCurrentCards();
    for (const Ref<Card>& card : {one, two})
        if (Card* c = card.get()) c->Deactivate();
    Log::Debug("MATCHED");
}
