#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"

class GameEventListener;

/// A swipe direction.
enum class Swipe { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, NONE = 4 };

/// An event channel: a data asset that raisers call and that enabled listeners subscribe to.
/// It lives as long as the content that owns it, across scene loads.
class GameEvent : public Object {
  public:
    /// In registration order; the same listener may stand in it more than once.
    std::vector<Ref<GameEventListener>> listeners;

    /// Calls every listener, the last registered first. A listener may unregister itself (or
    /// others) while it is called: the count is read afresh at each step and indices past the
    /// end are skipped.
    virtual void Raise();
    void RegisterListener(GameEventListener* listener);
    /// Removes the first occurrence, if any.
    void UnregisterListener(GameEventListener* listener);
};

/// A channel that carries the direction of the last swipe.
class SwipeEvent : public GameEvent {
  public:
    Swipe swipe = Swipe::NONE;

    using GameEvent::Raise;
    /// While the game is paused it only sets `swipe` to NONE and calls nobody.
    void Raise(Swipe direction);
};

/// A channel that carries a string.
class DataEvent : public GameEvent {
  public:
    std::string dataField;

    using GameEvent::Raise;
    void Raise(const std::string& data);
};
