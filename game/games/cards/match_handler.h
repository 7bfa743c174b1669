#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class Card;
class CardManager;

/// The hub the cards share: it leads to the grid manager and, through the `LyricNode` on its
/// own object, to the recent lyric line. It also carries a pair check for two held cards,
/// which nothing in the card game fills; other components may.
class MatchHandler : public Component {
  public:
    Ref<CardManager> manager;
    Ref<Card> currentCardOne;
    Ref<Card> currentCardTwo;
    /// Pause before an unequal pair is released, seconds (fixed).
    float nextMatchDelay = 0.4f;

    /// True when no second card is held.
    bool canReveal() const { return !currentCardTwo; }
    void RevealCard(Card* card);
    void RevealCard(int indx);
    void UnrevealCard(int indx);
    /// Both held cards go Passive and both holds are emptied.
    void ResetCurrentCards();
    void EarnPoint();
    /// The round's bonus, `CardManager::matchesInRound` points.
    void EarnAllMatchPoints();
    /// The pair check: an unequal pair costs a second after `nextMatchDelay`; an equal one
    /// scores and turns both cards off. With a hold empty there is no pair, and it does
    /// nothing.
    Sequence CheckMatch();

    void Start() override;
};
