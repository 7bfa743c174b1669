#pragma once

#include "engine/core/event_list.h"
#include "engine/ui/selectable.h"

/// A control that runs its click event when pressed and released on it.
class Button : public Selectable {
  public:
    EventList<> onClick;

    void OnClick() override { onClick.Invoke(); }
};
