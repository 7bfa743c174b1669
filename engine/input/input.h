#pragma once

#include <string>
#include <vector>

#include "engine/math/vector.h"

enum class KeyCode {
    NONE,
    SPACE,
    ESCAPE,
    RETURN,
    UP_ARROW,
    DOWN_ARROW,
    LEFT_ARROW,
    RIGHT_ARROW,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    ALPHA0,
    ALPHA1,
    ALPHA2,
    ALPHA3,
    ALPHA4,
    ALPHA5,
    ALPHA6,
    ALPHA7,
    ALPHA8,
    ALPHA9,
    COUNT
};

enum class TouchPhase { BEGAN, MOVED, STATIONARY, ENDED, CANCELED };

struct Touch {
    int fingerId = 0;
    /// Pixels, origin at the bottom left of the screen.
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::BEGAN;
};

/// This frame's input, sampled once at the start of the frame. Button 0 is the primary
/// pointer: the mouse's left button, or the first touch.
class Input {
  public:
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    /// Pixels, origin at the bottom left; z is 0.
    static Vector3 mousePosition();
    static int touchCount();
    /// The touch at `index` (0 .. touchCount()-1); a default touch when out of range.
    static Touch GetTouch(int index);
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// Wheel steps turned this frame (y > 0: away from the player, x > 0: to the right).
    static Vector2 mouseScrollDelta();
    /// Whether this frame's press of button 0 landed on the UI (and is the UI's alone).
    static bool PressTakenByUi();
    /// Paths of the files dropped on the window since the last frame, in the order dropped.
    static const std::vector<std::string>& droppedFiles();
};
