/*
 * Event channels that call their registered listeners directly, within the raise. The typed
 * channels store their value in a field first and then use the plain raise, so a listener reads
 * the value from the channel.
 */
#include "game/services/game_event.h"

#include <algorithm>

#include "game/core/game_manager.h"
#include "game/services/game_event_listener.h"

void GameEvent::Raise() {
    // With three listeners the index runs 2, 1, 0; the test comes before the decrement, so an
    // empty list never enters the loop.
    for (size_t i = listeners.size(); i-- > 0;) {
        if (i >= listeners.size()) continue;  // removals during the raise shortened the list
        if (GameEventListener* listener = listeners[i].get()) listener->OnEventRaised();
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    listeners.emplace_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    auto it = std::find_if(listeners.begin(), listeners.end(),
                           [&](const Ref<GameEventListener>& l) { return l.get() == listener; });
    if (it != listeners.end()) listeners.erase(it);
}

void SwipeEvent::Raise(Swipe direction) {
    if (GameManager::isPaused) {
        swipe = Swipe::NONE;
        return;
    }
    swipe = direction;
    Raise();
}

void DataEvent::Raise(const std::string& data) {
    dataField = data;
    Raise();
}
