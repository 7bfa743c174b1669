#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/graphic.h"

/// Base of the UI controls that take pointer presses (buttons, toggles). The UI module
/// hands a press to the top-most control under the pointer; a click is a press and release
/// on the same control.
class Selectable : public Component {
  public:
    Selectable() { receivesFrameSteps_ = false; }

    bool interactable = true;
    /// Shows the pressed and disabled looks; null uses the graphic on the same object.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool isPressed() const { return pressed_; }
    /// The graphic that shows this control's state.
    Graphic* shownGraphic() const;
    /// Sets the shown graphic's tint from the current state.
    void RefreshLook();

    // Called by the UI module.
    void PointerDown();
    void PointerUp();
    virtual void OnClick() {}

    /// Active, enabled controls.
    static const std::vector<Selectable*>& all() { return enabled_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<Selectable*> enabled_;
    bool pressed_ = false;
};
