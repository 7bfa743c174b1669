#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/color.h"

class Animator;
class GameObject;
class MatchHandler;
class MeshRenderer;
class Transform;

/// One tile of the card grid. Passive: no cap, plain colour. Active: cap shown, active colour.
/// The grid manager caps cards on a timer; a tap on a capped card counts a hit, and the hit
/// that reaches `GameManager::hitsNeeded` knocks the cap off, hands the card back to the
/// manager's uncapped list and scores a point. Every tap on a capped card floats the handler's
/// recent lyric line above it, from the manager's "lyric" pool.
///
/// The template object has a collider (for the taps), the renderer `rend`, the animator `anim`,
/// the `cap` child, and its ground shadow as the first child.
class Card : public Component {
  public:
    enum class State { Active = 0, Passive = 1 };

    /// Pool tag of the lyric pop-ups.
    static constexpr const char* lyricTag = "lyric";

    /// Material colour while Active (shown with alpha 1).
    Color activeClr;
    /// Material colour while Passive.
    Color passiveClr;
    /// Index in the manager's card list; -1 while the card is not laid out.
    int matchID = -1;
    Ref<GameObject> cap;
    Ref<MeshRenderer> rend;
    /// Parameters "Grounded" (bool) and "JumpUp" (trigger).
    Ref<Animator> anim;
    /// The first child, found before the first frame.
    Ref<Transform> charShadow;
    /// Taps on the current cap.
    int hits = 0;
    State currentState = State::Passive;
    /// Set by the manager when the card is laid out.
    Ref<MatchHandler> handler;
    /// Delay of the turn-off sequence, seconds (fixed).
    float shutOffTime = 0.4f;
    /// Speed of the fall step, units per second (fixed).
    float fallSpeed = 10;
    /// Authored: runs after the tap that knocks a cap off has scored (the scene's reward for a
    /// freed card, the hop).
    EventList<> onCapOff;

    /// Passive: hits back to 0, passive colour, cap hidden. Active: active colour at alpha 1,
    /// cap shown; the hits stand.
    void ChangeState(State state);
    /// Fades the material towards transparent as the hits near `hitsNeeded` (alpha 1 - ratio).
    void RefreshMaterial();
    void EarnPoint();
    /// Sets the animator trigger "JumpUp".
    void Jump();
    /// Starts `TurnOff`.
    void Deactivate();
    /// "Grounded" off, a wait of `shutOffTime`, then the card goes back to its pool.
    Sequence TurnOff();
    /// One step down at `fallSpeed`, then a wait of 0.1 s.
    Sequence Fall();
    int GetMatchID() const { return matchID; }
    void SetMatchID(int id) { matchID = id; }
    /// Sets `activeClr`.
    void SetColor(Color color) { activeClr = color; }

    /// A tap on the card: ignored while the game is paused and while the card is Passive.
    void Tap();
    /// Whether the card shows a cap (what a player sees: the card to tap).
    bool IsCapped() const { return currentState == State::Active; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnMouseDown() override { Tap(); }

  private:
    void SetAlpha(float alpha);
    void SpawnLyric();
    bool reportedMissing_ = false;
};
