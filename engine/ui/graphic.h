#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/overlay.h"
#include "engine/ui/rect_transform.h"

/// Base of the UI elements that draw something in their rectangle.
class Graphic : public Component {
  public:
    Graphic() { receivesFrameSteps_ = false; }

    Color color = Color::white();
    /// Whether pointer presses hit this element. A hit goes to the nearest button or toggle on
    /// its object or above it; an element that hits with none above it takes the press, so
    /// decorations over buttons should clear this.
    bool raycastTarget = true;
    /// Multiplies `color`; buttons and toggles set it for their pressed and disabled looks.
    Color tint = Color::white();

    /// The colour drawn: `color` times `tint`.
    Color drawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
    /// Adds the element's triangles, in screen pixels, for the element's frame.
    virtual void Populate(const UiFrame& frame, OverlayBatch& out) const = 0;
};
