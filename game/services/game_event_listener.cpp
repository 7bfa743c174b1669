/*
 * Joins the event's listener list on enable and leaves it on disable; without an event neither
 * does anything.
 */
#include "game/services/game_event_listener.h"

#include "game/services/game_event.h"

void GameEventListener::OnEnable() {
    if (GameEvent* e = Event.get()) e->RegisterListener(this);
}

void GameEventListener::OnDisable() {
    if (GameEvent* e = Event.get()) e->UnregisterListener(this);
}
