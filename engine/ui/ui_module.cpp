/*
 * Flattens the canvases into a bottom-first list of graphics with their frames; drawing walks it
 * forward and SelectableAt walks it backward. BeginFrame claims presses that land on the UI and
 * installs the overlay callback, and DeliverPresses pairs each press with its release through
 * pressed_.
 */
#include "engine/ui/ui_module.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/render/render_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace {

// Depth first: an object's own graphics go in before its children's, so children and later
// siblings draw on top. An inactive child drops its whole subtree.
void Walk(const GameObject& object, const UiFrame& frame, std::vector<UiModule::Element>& out) {
    for (Graphic* g : object.GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back({g, frame});
    const Transform* t = object.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        const GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeInHierarchy()) continue;
        Walk(*child, RectTransform::ChildFrame(frame, *child), out);
    }
}

}  // namespace

std::vector<UiModule::Element> UiModule::Elements() {
    std::vector<Element> out;
    for (Canvas* c : Canvas::DrawOrder())
        Walk(*c->gameObject(), c->rootFrame(), out);
    return out;
}

Selectable* UiModule::SelectableAt(Vector2 screen) {
    std::vector<Element> elements = Elements();
    for (size_t i = elements.size(); i-- > 0;) {
        const Element& e = elements[i];
        if (!e.graphic->raycastTarget || !e.frame.Contains(screen)) continue;
        // The top-most hit graphic settles the result. The climb starts at its own object and
        // stops at the first enabled control; a non-interactable one gives null instead of passing
        // the press further up or behind.
        for (const Transform* t = e.graphic->transform(); t; t = t->parent())
            for (Selectable* s : t->gameObject()->GetComponents<Selectable>())
                if (s->isActiveAndEnabled()) return s->interactable ? s : nullptr;
        return nullptr;
    }
    return nullptr;
}

void UiModule::BuildOverlay(OverlayBatch& out) {
    for (Selectable* s : Selectable::all())
        s->RefreshLook();
    for (const Element& e : Elements())
        e.graphic->Populate(e.frame, out);
}

bool UiModule::IsOverUi(Vector2 screen) {
    for (const Element& e : Elements())
        if (e.graphic->raycastTarget && e.frame.Contains(screen)) return true;
    return false;
}

void UiModule::BeginFrame() {
    // Presses reach colliders (step 4) before the UI hears of them; a press on any element
    // that takes presses is the UI's alone.
    if (Input::GetMouseButtonDown(0) && IsOverUi(Input::mousePosition().xy()))
        if (InputModule* input = InputModule::Active()) input->TakePress();
    // Tried again each frame until a render module is found, then done once.
    if (hooked_) return;
    if (RenderModule* r = Engine::Current().GetModule<RenderModule>()) {
        r->SetOverlay(&UiModule::BuildOverlay);
        hooked_ = true;
    }
}

void UiModule::DeliverPresses() {
    // Looks follow `interactable` even on frames that draw nothing.
    for (Selectable* s : Selectable::all())
        s->RefreshLook();
    const Vector2 p = Input::mousePosition().xy();
    if (Input::GetMouseButtonDown(0)) {
        // A control still held from an earlier press is released first, so that it does not keep
        // its pressed look when pressed_ moves on.
        if (Selectable* old = pressed_.get()) old->PointerUp();
        Selectable* s = SelectableAt(p);
        pressed_ = s;
        if (s) s->PointerDown();
    }
    if (Input::GetMouseButtonUp(0)) {
        Selectable* s = pressed_.get();
        pressed_ = nullptr;
        if (!s) return;
        s->PointerUp();
        // The release is hit-tested again, so dragging off the control gives PointerUp but no
        // click.
        if (s->isActiveAndEnabled() && s->interactable && SelectableAt(p) == s) s->OnClick();
    }
}
