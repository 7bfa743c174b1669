#pragma once

// Engine-facing: the program adds this module; game code uses the UI components.

#include <vector>

#include "engine/core/engine_module.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/render/overlay.h"
#include "engine/ui/rect_transform.h"

class Graphic;
class Selectable;

/// Delivers pointer presses to buttons and toggles (step 4, before `Update`) and draws the
/// canvases into the renderer's screen overlay. A press on an element that takes presses
/// never reaches the colliders behind it.
class UiModule : public EngineModule {
  public:
    void BeginFrame() override;
    void DeliverPresses() override;

    /// One drawn element, in drawing order.
    struct Element {
        Graphic* graphic;
        UiFrame frame;
    };
    /// Every enabled graphic of every canvas, bottom first.
    static std::vector<Element> Elements();
    /// The control that a press at `screen` (pixels) reaches: the nearest control above the
    /// top-most graphic hit there, if it is interactable. Null otherwise.
    static Selectable* SelectableAt(Vector2 screen);
    /// Whether any graphic that takes presses lies under `screen` (pixels).
    static bool IsOverUi(Vector2 screen);
    /// Adds every canvas to `out`.
    static void BuildOverlay(OverlayBatch& out);

  private:
    Ref<Selectable> pressed_;
    bool hooked_ = false;
};
