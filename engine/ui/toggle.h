#pragma once

#include "engine/core/event_list.h"
#include "engine/core/object.h"
#include "engine/ui/selectable.h"

/// An on/off control: a click flips it. Its value-changed event runs with the new state
/// whenever the state changes through `SetIsOn` or a click.
class Toggle : public Selectable {
  public:
    EventList<bool> onValueChanged;
    /// Shown while on and hidden while off (a check mark); may be null.
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    /// Changes the state; runs `onValueChanged` when it differs from the current one.
    void SetIsOn(bool value);
    /// Changes the state without running the event (authoring).
    void SetIsOnWithoutNotify(bool value);

    void OnClick() override { SetIsOn(!isOn_); }
    void OnEnable() override;

  private:
    void ShowState();
    bool isOn_ = true;
};
