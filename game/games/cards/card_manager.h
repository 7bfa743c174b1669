#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

class Camera;
class Card;
class MatchHandler;
class ObjectPooler;

/// Lays out the card grid, places the camera over it, keeps the list of uncapped ("passive")
/// cards and drops caps on random uncapped cards at an interval that starts at 1.5 s and
/// shrinks every 1.5 s, by 0.0325 s down to 1 s and by a tenth of that below, to a floor of
/// 0.1 s. Its own height is the cards' height. Both timed sequences run on game time, so they
/// stand still while the game is paused.
class CardManager : public Component {
  public:
    Ref<ObjectPooler> pooler;
    /// Pool tag of the card template.
    std::string cardTag;
    /// Grid spacing unit; set to 1 before the first frame.
    float cellSize = 1;
    /// Cards per row; set to 4 before the first frame.
    int gridSize = 4;
    /// The bonus of `MatchHandler::EarnAllMatchPoints`; 0 from the first frame on.
    static inline int matchesInRound = 0;
    /// Given to every card.
    Ref<MatchHandler> handler;
    /// Moved over the grid when the cards are laid out; its rotation is authored.
    Ref<Camera> cam;
    /// In spawn order: a card's index here is its `matchID`.
    std::vector<Ref<Card>> cardList;
    /// Indexes of the uncapped cards, in the order they became uncapped; no duplicates.
    std::vector<int> passiveCardList;
    static inline int totalCards = 1;
    /// Uncapped cards, republished every unpaused frame for the game rules.
    static inline int passiveCards = 1;
    /// Cards requested (fixed).
    int numToSpawn = 16;
    /// Starting and largest cap interval, seconds (fixed).
    float baseCapSpawnTime = 1.5f;
    float capSpawnTime = 1.5f;
    /// Reduction per step while the interval is at least 1 s (fixed).
    float capStep = 0.0325f;
    /// Time between reductions; set to `baseCapSpawnTime` before the first frame.
    float capFluxTime = 1.5f;
    /// Floor of the interval (fixed).
    float capSpawnLimit = 0.1f;
    /// Authored: runs whenever `passiveCards` is published with a new value, the first time
    /// before the first frame (the scene binds the card counter, `GameManager::ResetCounter`).
    EventList<> onPassiveCardsChanged;

    /// `num` rounded up to even cards, `gridSize` to a row, every one uncapped; then the
    /// camera goes over them.
    void SpawnCards(int num);
    /// A card from the pool at (2 x, height, 4 z) in cells, with its `matchID` and `handler`
    /// set and its shadow (first child) moved down to height 0. Null when the pool gives none.
    Card* SpawnOneCard(int x, int z, int matchID);
    /// Caps a random uncapped card. Nothing when every card is capped.
    void SpawnCap();
    /// Appends the index unless it is already there.
    void AddCardToPassiveList(int cardIndx);
    void RemoveCardFromPassiveList(int cardIndx);
    /// (`cellSize` x (`gridSize` / 2), height, the same as x), in whole cells.
    Vector3 GetGridCenter() const;
    /// Deactivates every card, the last first; returns how many there were.
    int RemoveAllCards();
    /// Takes the card out of the list and starts its turn-off.
    void RemoveCard(Card* card);
    /// Red, green and blue each uniform in [0, 1], alpha 1.
    static Color GenerateRandomColor();
    /// The cap interval after one step of its sequence (reduction, clamp), without changing it.
    float NextCapSpawnTime() const;
    /// The card at `index` of `cardList`, or null.
    Card* CardAt(int index) const;

    void Start() override;
    void Update() override;

  private:
    Sequence CapSequence();
    Sequence IntervalSequence();
    void PublishPassiveCards();
    bool published_ = false;
};
