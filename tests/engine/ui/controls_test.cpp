/*
 * Feeds pointer input to UI controls and checks which one reacts. A test builds a canvas with
 * elements, queues presses, moves or taps on the input module, and runs frames so that the modules
 * deliver them; only then are counters, tints and toggle states read. Callbacks are recorded
 * either in local integers or in Listener components. The last test adds physics to check that the
 * UI takes a press before the scene does.
 */
#include <gtest/gtest.h>

#include "engine/input/input_module.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_module.h"
#include "tests/engine/core/recorder.h"

namespace {

/// Counts clicks and records toggle values.
class Listener : public Component {
  public:
    int clicks = 0;
    // Reported states in order of arrival, so both missing and extra events show.
    std::vector<bool> values;
    void Click() { ++clicks; }
    void Value(bool v) { values.push_back(v); }
};

// Sets up input and UI for each test, plus one Listener outside any canvas for callbacks bound to
// an object and a method.
class ControlsTest : public EngineTest {
  protected:
    ControlsTest() {
        input = engine.AddModule<InputModule>();
        engine.AddModule<UiModule>();
        listener = GameObject::Create("Listener")->AddComponent<Listener>();
    }

    // A member named plain Canvas would hide the component type inside this class, hence the
    // underscore.
    GameObject* Canvas_(int order = 0) {
        GameObject* c = GameObject::Create("Canvas");
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    // Both anchors sit at the parent's bottom-left corner, so r is measured from there in canvas
    // units. The Image gives the element a surface that presses can hit.
    GameObject* Element(GameObject* parent, Rect r, const std::string& name = "Element") {
        GameObject* o = GameObject::Create(name);
        o->transform()->SetParent(parent->transform(), false);
        o->AddComponent<RectTransform>()->SetRect({0, 0}, {0, 0}, {r.x, r.y}, {r.xMax(), r.yMax()});
        o->AddComponent<Image>();
        return o;
    }
    // The callback keeps the pointer, so the counter must outlive any click on the button.
    Button* MakeButton(GameObject* parent, Rect r, int* clicks) {
        GameObject* o = Element(parent, r, "Button");
        auto* b = o->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Runs enough frames for both the press and the release, so callers can check the click count
    // straight away.
    void Tap(Vector2 p) {
        input->QueueTap(p);
        Frames(3);
    }

    InputModule* input = nullptr;
    Listener* listener = nullptr;
};

TEST_F(ControlsTest, TheTopMostButtonUnderThePointerTakesThePress) {
    GameObject* canvas = Canvas_();
    int lower = 0, upper = 0;
    // The buttons span x 100 to 300 and 250 to 450, so they share 250 to 300.
    MakeButton(canvas, {100, 100, 200, 100}, &lower);
    MakeButton(canvas, {250, 100, 200, 100}, &upper);  // later sibling: drawn on top
    Tap({275, 150});                                   // where they overlap
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(lower, 0);
    Tap({150, 150});  // only the lower one
    EXPECT_EQ(lower, 1);
    Tap({600, 600});  // neither
    EXPECT_EQ(lower + upper, 2);

    // A canvas with a higher sorting order lies over this one, even if enabled first.
    GameObject* overlay = Canvas_(5);
    int top = 0;
    MakeButton(overlay, {100, 100, 60, 60}, &top);
    // This point is also inside the lower button, whose count must stay at 1.
    Tap({120, 120});
    EXPECT_EQ(top, 1);
    EXPECT_EQ(lower, 1);
}

TEST_F(ControlsTest, LabelsPassPressesToTheirButtonAndPanelsBlockThem) {
    GameObject* canvas = Canvas_();
    int clicks = 0;
    Button* b = MakeButton(canvas, {100, 100, 200, 100}, &clicks);
    GameObject* label = GameObject::Create("Label");
    label->transform()->SetParent(b->transform(), false);
    // The text has no button of its own, so a press that hits it counts for the button above it in
    // the hierarchy.
    label->AddComponent<Text>()->text = "Play";  // fills the button, hit first
    Tap({200, 150});
    EXPECT_EQ(clicks, 1);

    // A later sibling that covers the button. No button is among its ancestors, so a press that
    // lands on it ends there.
    GameObject* panel = Element(canvas, {0, 0, 750, 1334}, "Panel");
    Tap({200, 150});
    EXPECT_EQ(clicks, 1) << "the panel over the button takes the press";
    panel->GetComponent<Image>()->raycastTarget = false;
    Tap({200, 150});
    EXPECT_EQ(clicks, 2);
    panel->SetActive(false);
    Tap({200, 150});
    EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, AClickIsAPressAndReleaseOnTheSameButton) {
    GameObject* canvas = Canvas_();
    int clicks = 0;
    Button* b = MakeButton(canvas, {100, 100, 200, 100}, &clicks);
    b->onClick.AddListener(listener, &Listener::Click);
    // The button shows its state through the graphic's tint and leaves the image's own colour
    // alone.
    Graphic* look = b->GetComponent<Image>();

    // The press gets a frame of its own, so the held state can be seen before the release.
    input->QueuePointerDown({150, 150});
    Frames(1);
    EXPECT_TRUE(b->isPressed());
    EXPECT_EQ(look->tint, b->pressedColor) << "pressed look";
    EXPECT_EQ(clicks, 0) << "nothing until release";
    input->QueuePointerMove({500, 500});
    input->QueuePointerUp({500, 500});
    Frames(1);
    EXPECT_FALSE(b->isPressed());
    EXPECT_EQ(look->tint, b->normalColor);
    EXPECT_EQ(clicks, 0) << "released elsewhere";

    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(listener->clicks, 1) << "event entries run in order";

    b->interactable = false;
    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    Frames(1);
    EXPECT_EQ(look->tint, b->disabledColor);
    // A button destroyed while held just never clicks.
    b->interactable = true;
    input->QueuePointerDown({150, 150});
    Frames(1);
    // After this b and look may point to destroyed objects, so only the local count is read.
    Destroy(b->gameObject());
    input->QueuePointerUp({150, 150});
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, TogglesFlipOnClickAndReportChanges) {
    GameObject* canvas = Canvas_();
    GameObject* o = Element(canvas, {100, 100, 80, 80}, "Toggle");
    // The check covers the whole toggle as its child. While on, a tap hits the check's image;
    // while off, that image is disabled and the tap hits the toggle's own. Both must flip it.
    GameObject* check = Element(o, {0, 0, 80, 80}, "Check");
    auto* toggle = o->AddComponent<Toggle>();
    toggle->graphic = check->GetComponent<Image>();
    toggle->onValueChanged.AddListener(listener, &Listener::Value);
    EXPECT_TRUE(toggle->isOn());

    Tap({120, 120});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->GetComponent<Image>()->enabled()) << "the check mark hides when off";
    Tap({120, 120});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->GetComponent<Image>()->enabled());
    EXPECT_EQ(listener->values, (std::vector<bool>{false, true}));

    toggle->SetIsOn(true);  // no change: no event
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(listener->values.size(), 2u);
    // The silent call did switch the toggle off, so this is a real change and is reported.
    toggle->SetIsOn(true);
    EXPECT_EQ(listener->values, (std::vector<bool>{false, true, true}));
}

TEST_F(ControlsTest, CopiedButtonsCallTheirOwnCopiesListeners) {
    GameObject* canvas = Canvas_();
    GameObject* tmpl = GameObject::CreateTemplate("Card");
    tmpl->AddComponent<RectTransform>()->SetRect({0, 0}, {0, 0}, {0, 0}, {100, 100});
    tmpl->AddComponent<Image>();
    auto* counter = tmpl->AddComponent<Listener>();
    // The listener is bound to the template's own component. Each copy must call the Listener on
    // itself, or the clicks would add up on the template.
    tmpl->AddComponent<Button>()->onClick.AddListener(counter, &Listener::Click);
    GameObject* a = Instantiate(tmpl, canvas->transform());
    GameObject* b = Instantiate(tmpl, canvas->transform());
    b->GetComponent<RectTransform>()->anchoredPosition = {200, 0};
    // The first copy still covers x 0 to 100, so this tap can only reach the second.
    Tap({250, 50});
    EXPECT_EQ(a->GetComponent<Listener>()->clicks, 0);
    EXPECT_EQ(b->GetComponent<Listener>()->clicks, 1);
    EXPECT_EQ(counter->clicks, 0);
}

/// Counts presses on its object's collider.
class PressCounter : public Component {
  public:
    int presses = 0;
    void OnMouseDown() override { ++presses; }
};

TEST_F(ControlsTest, APressOnTheUiDoesNotPressTheColliderBehindIt) {
    engine.AddModule<PhysicsModule>();
    GameObject* camObject = GameObject::Create("Camera");
    camObject->tag = "MainCamera";
    camObject->transform()->SetPosition({0, 0, -10});
    Camera* cam = camObject->AddComponent<Camera>();
    GameObject* target = GameObject::Create("Target");
    // The box reaches from x -2 to 2, so the points at 0 and at 1.5 both lie on it.
    target->AddComponent<BoxCollider>()->size = {4, 4, 1};
    auto* counter = target->AddComponent<PressCounter>();
    // Screen points depend on where the camera stands, so it is placed before they are taken.
    Vector2 onTarget = cam->WorldToScreenPoint({0, 0, 0}).xy();
    Vector2 beside = cam->WorldToScreenPoint({1.5f, 0, 0}).xy();
    int clicks = 0;
    // The button reaches 50 pixels to each side of the target's centre, which leaves the second
    // point uncovered.
    MakeButton(Canvas_(), {onTarget.x - 50, onTarget.y - 50, 100, 100}, &clicks);

    Tap(onTarget);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(counter->presses, 0);
    Tap(beside);  // past the button's edge the collider takes it
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(counter->presses, 1);
}

}  // namespace
