/*
 * Answers questions about this frame's input by asking the active InputModule, and keeps no input
 * state of its own. With no module, every reading falls back to a neutral value such as false, 0
 * or an empty list. Buttons, keys and touch indices are range-checked here because the module
 * indexes its arrays unchecked.
 */
#include "engine/input/input.h"

#include "engine/input/input_module.h"

namespace {

bool ValidKey(KeyCode k) {
    // COUNT is also the size of the module's key array, so accepting it would read past the end.
    return k > KeyCode::NONE && k < KeyCode::COUNT;
}

const InputModule::Button* ButtonOf(int button) {
    InputModule* m = InputModule::Active();
    if (!m || button < 0 || button >= InputModule::kButtons) return nullptr;
    return &m->button(button);
}

}  // namespace

bool Input::GetMouseButtonDown(int button) {
    const auto* b = ButtonOf(button);
    return b && b->down;
}

bool Input::GetMouseButton(int button) {
    const auto* b = ButtonOf(button);
    // False for a press and release sampled in the same frame, although `down` and `up` are then
    // both true.
    return b && b->held;
}

bool Input::GetMouseButtonUp(int button) {
    const auto* b = ButtonOf(button);
    return b && b->up;
}

Vector3 Input::mousePosition() {
    InputModule* m = InputModule::Active();
    return m ? Vector3(m->pointerPosition()) : Vector3::zero();
}

int Input::touchCount() {
    InputModule* m = InputModule::Active();
    return m ? static_cast<int>(m->touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    InputModule* m = InputModule::Active();
    if (!m || index < 0 || index >= static_cast<int>(m->touches().size())) return {};
    return m->touches()[static_cast<size_t>(index)];
}

const std::vector<std::string>& Input::droppedFiles() {
    // Static because the returned reference must outlive the call.
    static const std::vector<std::string> none;
    InputModule* m = InputModule::Active();
    return m ? m->droppedFiles() : none;
}

Vector2 Input::mouseScrollDelta() {
    InputModule* m = InputModule::Active();
    return m ? m->scrollDelta() : Vector2{};
}

bool Input::GetKeyDown(KeyCode key) {
    InputModule* m = InputModule::Active();
    return m && ValidKey(key) && m->keyDown(key);
}

bool Input::GetKey(KeyCode key) {
    InputModule* m = InputModule::Active();
    return m && ValidKey(key) && m->keyHeld(key);
}

bool Input::GetKeyUp(KeyCode key) {
    InputModule* m = InputModule::Active();
    return m && ValidKey(key) && m->keyUp(key);
}

bool Input::PressTakenByUi() {
    InputModule* m = InputModule::Active();
    return m && m->pressTaken();
}
