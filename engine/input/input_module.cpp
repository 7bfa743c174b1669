/*
 * Turns queued events and timed script entries into the button, key, pointer, touch and scroll
 * state of one frame. BeginFrame drives it: it clears last frame's marks, applies the queued
 * events, then the script events that have fallen due. Both kinds go through Apply, where the
 * mouse and the first finger share button 0 and the pointer.
 */
#include "engine/input/input_module.h"

#include <algorithm>

#include "engine/core/time.h"

InputModule::InputModule() {
    active_ = this;
}

InputModule::~InputModule() {
    // An older module destroyed after a newer one was created must leave the newer one active.
    if (active_ == this) active_ = nullptr;
}

void InputModule::AddScript(const std::vector<TimedInputEvent>& events) {
    script_.insert(script_.end(), events.begin(), events.end());
}

void InputModule::Queue(const InputEvent& e) {
    queued_.push_back(e);
}

void InputModule::QueueTap(Vector2 position) {
    Queue(InputEvent::PointerDown(position));
    // Called in frame 10, the press applies in frame 11 and the release in frame 12, so `held` is
    // true for one frame.
    script_.push_back(
        TimedInputEvent::AtFrame(Time::frameCount + 2, InputEvent::PointerUp(position)));
}

void InputModule::QueueKeyPress(KeyCode key) {
    Queue(InputEvent::KeyDown(key));
    script_.push_back(TimedInputEvent::AtFrame(Time::frameCount + 2, InputEvent::KeyUp(key)));
}

void InputModule::BeginFrame() {
    ClearEdges();
    // Platform events first: they happened before this frame began.
    std::vector<InputEvent> batch;
    batch.swap(queued_);
    for (const InputEvent& e : batch)
        Apply(e);
    // Cleared before the swap, so the queue gets back an empty list and not last frame's files.
    dropped_.clear();
    dropped_.swap(droppedQueued_);
    const int frame = Time::frameCount;
    const double now = Time::unscaledTimeAsDouble;
    std::vector<TimedInputEvent> due;
    std::erase_if(script_, [&](const TimedInputEvent& t) {
        // The 1e-9 absorbs clock rounding: ten steps of 0.1 add up to 0.9999999999999999, which
        // still triggers an event at 1.0.
        bool isDue = t.frame >= 1 ? t.frame <= frame : t.time <= now + 1e-9;
        if (isDue) due.push_back(t);
        return isDue;
    });
    for (const TimedInputEvent& t : due)
        Apply(t.event);
}

void InputModule::ClearEdges() {
    pressTaken_ = false;
    scroll_ = {};
    for (Button& b : buttons_)
        b.down = b.up = false;
    for (Button& k : keys_)
        k.down = k.up = false;
    // Touches that ended are reported for one frame.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::ENDED || t.phase == TouchPhase::CANCELED;
    });
    // Must follow the erase: an ended touch reset to STATIONARY would stay in the list.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::STATIONARY;
        t.deltaPosition = Vector2::zero();
    }
}

void InputModule::Press(Button& b) {
    // A second press while held, say by mouse and finger together, makes no new `down`.
    if (b.held) return;
    b.held = true;
    b.down = true;
}

void InputModule::Release(Button& b) {
    if (!b.held) return;
    b.held = false;
    b.up = true;
}

Touch* InputModule::FindTouch(int fingerId) {
    // Finished touches are skipped so that a finger id can begin a new touch in the frame its last
    // one ended.
    for (Touch& t : touches_)
        if (t.fingerId == fingerId && t.phase != TouchPhase::ENDED &&
            t.phase != TouchPhase::CANCELED)
            return &t;
    return nullptr;
}

void InputModule::MoveTouch(Touch& t, Vector2 p) {
    // Moves within a frame add up: 10 to 13 to 18 gives a delta of 8. A touch that began this
    // frame stays BEGAN.
    t.deltaPosition += p - t.position;
    t.position = p;
    if (t.phase == TouchPhase::STATIONARY) t.phase = TouchPhase::MOVED;
    if (hasPrimaryFinger_ && primaryFinger_ == t.fingerId) pointer_ = p;
}

void InputModule::Apply(const InputEvent& e) {
    const bool validButton = e.button >= 0 && e.button < kButtons;
    switch (e.type) {
        case InputEventType::POINTER_DOWN:
            pointer_ = e.position;
            if (validButton) Press(buttons_[e.button]);
            break;
        case InputEventType::POINTER_UP:
            pointer_ = e.position;
            if (validButton) Release(buttons_[e.button]);
            break;
        case InputEventType::POINTER_MOVE:
            pointer_ = e.position;
            break;
        case InputEventType::TOUCH_DOWN:
            if (Touch* t = FindTouch(e.fingerId)) {
                MoveTouch(*t, e.position);
                break;
            }
            touches_.push_back({e.fingerId, e.position, Vector2::zero(), TouchPhase::BEGAN});
            // Only a new touch can become primary; fingers already down do not take over when the
            // primary one lifts.
            if (!hasPrimaryFinger_) {
                hasPrimaryFinger_ = true;
                primaryFinger_ = e.fingerId;
                pointer_ = e.position;
                Press(buttons_[0]);
            }
            break;
        case InputEventType::TOUCH_MOVE:
            if (Touch* t = FindTouch(e.fingerId)) MoveTouch(*t, e.position);
            break;
        case InputEventType::TOUCH_UP:
        case InputEventType::TOUCH_CANCEL:
            if (Touch* t = FindTouch(e.fingerId)) {
                // Done while the finger is still primary, so the pointer reaches the lift position
                // too.
                MoveTouch(*t, e.position);
                t->phase =
                    e.type == InputEventType::TOUCH_UP ? TouchPhase::ENDED : TouchPhase::CANCELED;
                if (hasPrimaryFinger_ && primaryFinger_ == e.fingerId) {
                    hasPrimaryFinger_ = false;
                    Release(buttons_[0]);
                }
            }
            break;
        case InputEventType::KEY_DOWN:
            if (e.key != KeyCode::NONE && e.key < KeyCode::COUNT) Press(keys_[Index(e.key)]);
            break;
        case InputEventType::KEY_UP:
            if (e.key != KeyCode::NONE && e.key < KeyCode::COUNT) Release(keys_[Index(e.key)]);
            break;
        case InputEventType::SCROLL:
            scroll_ = {scroll_.x + e.position.x, scroll_.y + e.position.y};
            break;
    }
}
