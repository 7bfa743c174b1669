#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/input/input.h"
#include "engine/math/vector.h"

enum class InputEventType {
    POINTER_DOWN,
    POINTER_UP,
    POINTER_MOVE,
    TOUCH_DOWN,
    TOUCH_MOVE,
    TOUCH_UP,
    TOUCH_CANCEL,
    KEY_DOWN,
    KEY_UP,
    SCROLL
};

/// One raw input event, from the platform or from a script.
struct InputEvent {
    InputEventType type = InputEventType::POINTER_MOVE;
    /// Pixels, origin at the bottom left (pointer and touch events).
    Vector2 position;
    /// Mouse button: 0 left, 1 right, 2 middle.
    int button = 0;
    int fingerId = 0;
    KeyCode key = KeyCode::NONE;

    static InputEvent PointerDown(Vector2 p, int button = 0) {
        return {InputEventType::POINTER_DOWN, p, button};
    }
    static InputEvent PointerUp(Vector2 p, int button = 0) {
        return {InputEventType::POINTER_UP, p, button};
    }
    static InputEvent PointerMove(Vector2 p) { return {InputEventType::POINTER_MOVE, p}; }
    static InputEvent TouchDown(int finger, Vector2 p) {
        return {InputEventType::TOUCH_DOWN, p, 0, finger};
    }
    static InputEvent TouchMove(int finger, Vector2 p) {
        return {InputEventType::TOUCH_MOVE, p, 0, finger};
    }
    static InputEvent TouchUp(int finger, Vector2 p) {
        return {InputEventType::TOUCH_UP, p, 0, finger};
    }
    static InputEvent KeyDown(KeyCode k) { return {InputEventType::KEY_DOWN, {}, 0, 0, k}; }
    static InputEvent KeyUp(KeyCode k) { return {InputEventType::KEY_UP, {}, 0, 0, k}; }
    /// A turn of the mouse wheel; `position` holds the steps (y > 0: away from the player).
    static InputEvent Scroll(Vector2 steps) { return {InputEventType::SCROLL, steps}; }
};

/// An event of an input script. With `frame` >= 1 it is applied when frame number `frame`
/// samples input; otherwise in the first frame whose unscaled time is at least `time`.
/// Events that fall due in the same frame apply in script order.
struct TimedInputEvent {
    int frame = 0;
    double time = 0;
    InputEvent event;

    static TimedInputEvent AtFrame(int frame, InputEvent e) { return {frame, 0, e}; }
    static TimedInputEvent AtTime(double seconds, InputEvent e) { return {0, seconds, e}; }
};

/// Samples input once per frame from two sources: events queued by the platform (SDL) or a
/// bot, and a script of timed events. Without either, nothing is ever pressed (headless).
/// The `Input` readings show the state of the module that was created last.
class InputModule : public EngineModule {
  public:
    InputModule();
    ~InputModule() override;
    InputModule(const InputModule&) = delete;
    InputModule& operator=(const InputModule&) = delete;

    /// The running input module, or null.
    static InputModule* Active() { return active_; }

    void BeginFrame() override;

    /// Adds events to the script (kept in the order given).
    void AddScript(const std::vector<TimedInputEvent>& events);
    /// Applied when the next frame samples input, in the order queued.
    void Queue(const InputEvent& e);

    // For bots: each takes effect in the next frame.
    void QueuePointerDown(Vector2 position) { Queue(InputEvent::PointerDown(position)); }
    void QueuePointerUp(Vector2 position) { Queue(InputEvent::PointerUp(position)); }
    void QueuePointerMove(Vector2 position) { Queue(InputEvent::PointerMove(position)); }
    /// Down in the next frame, up in the frame after it.
    void QueueTap(Vector2 position);
    /// Down in the next frame, up in the frame after it.
    void QueueKeyPress(KeyCode key);
    /// A file dropped on the window: in `droppedFiles` for the next frame.
    void QueueDroppedFile(std::string path) { droppedQueued_.push_back(std::move(path)); }

    // The readings of this frame (see `Input`).
    static constexpr int kButtons = 3;
    struct Button {
        bool down = false, held = false, up = false;
    };
    const Button& button(int b) const { return buttons_[b]; }
    Vector2 pointerPosition() const { return pointer_; }
    const std::vector<Touch>& touches() const { return touches_; }
    bool keyDown(KeyCode k) const { return keys_[Index(k)].down; }
    bool keyHeld(KeyCode k) const { return keys_[Index(k)].held; }
    bool keyUp(KeyCode k) const { return keys_[Index(k)].up; }
    Vector2 scrollDelta() const { return scroll_; }
    const std::vector<std::string>& droppedFiles() const { return dropped_; }

    /// Marks this frame's pointer press as taken by the UI, so that the world behind the
    /// element pressed does not hear of it too. Cleared when the next frame samples input.
    void TakePress() { pressTaken_ = true; }
    bool pressTaken() const { return pressTaken_; }

  private:
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void ClearEdges();
    void Apply(const InputEvent& e);
    void Press(Button& b);
    void Release(Button& b);
    Touch* FindTouch(int fingerId);
    void MoveTouch(Touch& t, Vector2 p);

    static inline InputModule* active_ = nullptr;

    std::vector<InputEvent> queued_;
    std::vector<std::string> droppedQueued_, dropped_;
    std::vector<TimedInputEvent> script_;

    std::array<Button, kButtons> buttons_{};
    std::array<Button, static_cast<size_t>(KeyCode::COUNT)> keys_{};
    Vector2 pointer_;
    Vector2 scroll_;
    std::vector<Touch> touches_;
    /// The finger that drives button 0, while `hasPrimaryFinger_`.
    int primaryFinger_ = 0;
    bool hasPrimaryFinger_ = false;
    bool pressTaken_ = false;
};
