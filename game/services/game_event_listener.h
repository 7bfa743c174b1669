#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"

class GameEvent;

/// Runs its authored `Response` whenever `Event` is raised, while it is enabled.
class GameEventListener : public Component {
  public:
    Ref<GameEvent> Event;
    EventList<> Response;

    void OnEventRaised() { Response.Invoke(); }

    void OnEnable() override;
    void OnDisable() override;
};
