/*
 * Translates SDL mouse, touch, wheel, key and file-drop events into events that the active
 * InputModule applies in its next frame. Positions become drawable pixels with y growing upwards,
 * and SDL's finger ids become small slot numbers. The last valid window size and the finger slots
 * live in file-level variables, so they carry over from one event to the next.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <array>

#include "engine/input/input_module.h"

namespace {

// Last known drawable size, for events that name no window.
int lastWidth = 750;
int lastHeight = 1334;

struct WindowScale {
    float sx = 1, sy = 1;  // window coordinates to drawable pixels
    int width = 750, height = 1334;
};

WindowScale ScaleOf(Uint32 windowId) {
    // A window id that is 0 or unknown leaves the scale at 1 and takes the last known size.
    WindowScale s;
    SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
    if (w) {
        int ww = 0, wh = 0, dw = 0, dh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
#ifdef __EMSCRIPTEN__
        // The page sizes the canvas's drawing buffer itself (at a capped pixel ratio, see
        // gl_context_web.cpp): SDL's drawable size is not it.
        emscripten_get_canvas_element_size("#canvas", &dw, &dh);
#else
        SDL_GL_GetDrawableSize(w, &dw, &dh);
#endif
        if (dw <= 0 || dh <= 0) dw = ww, dh = wh;
        if (ww > 0 && wh > 0 && dw > 0 && dh > 0) {
            lastWidth = dw;
            lastHeight = dh;
            // A 375 x 667 window with a 750 x 1334 drawable gives a scale of 2 on both axes.
            s.sx = static_cast<float>(dw) / static_cast<float>(ww);
            s.sy = static_cast<float>(dh) / static_cast<float>(wh);
        }
    }
    s.width = lastWidth;
    s.height = lastHeight;
    return s;
}

// SDL counts rows from the top; the game counts pixels from the bottom left.
Vector2 MousePixels(Uint32 windowId, int x, int y) {
    WindowScale s = ScaleOf(windowId);
    // Rows run from 0 to height - 1, hence the - 1. At height 1334 and scale 2, row 0 becomes y =
    // 1333 and row 600 becomes 133.
    return {static_cast<float>(x) * s.sx,
            static_cast<float>(s.height) - 1 - static_cast<float>(y) * s.sy};
}

Vector2 FingerPixels(Uint32 windowId, float nx, float ny) {
    WindowScale s = ScaleOf(windowId);
    // SDL gives finger positions as fractions of the window, so only the drawable size matters:
    // (0.5, 0.25) on 750 x 1334 is (375, 1000.5).
    return {nx * static_cast<float>(s.width), (1 - ny) * static_cast<float>(s.height)};
}

// SDL finger ids are arbitrary 64-bit numbers; the game sees small ones (0, 1, ...).
std::array<SDL_FingerID, 16> fingerSlots{};
std::array<bool, 16> slotUsed{};

int FingerSlot(SDL_FingerID id, bool assign) {
    for (size_t i = 0; i < fingerSlots.size(); ++i)
        if (slotUsed[i] && fingerSlots[i] == id) return static_cast<int>(i);
    // Only a finger going down may take a slot; a move or lift of an unknown finger gets -1 and
    // the caller drops it.
    if (!assign) return -1;
    // The lowest free slot is reused: with 0 and 1 down, lifting 0 gives the next finger 0. With
    // all 16 taken, a further finger gets -1.
    for (size_t i = 0; i < fingerSlots.size(); ++i)
        if (!slotUsed[i]) {
            slotUsed[i] = true;
            fingerSlots[i] = id;
            return static_cast<int>(i);
        }
    return -1;
}

int ButtonIndex(Uint8 sdlButton) {
    // SDL numbers the buttons left, middle, right, while the engine puts right before middle, so
    // subtracting 1 would not do.
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

KeyCode KeyOf(SDL_Keycode k) {
    // Relies on KeyCode listing A to Z, and ALPHA0 to ALPHA9, without gaps: SDLK_c is SDLK_a + 2,
    // so it maps to A + 2, which is C.
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::ALPHA0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::SPACE;
        case SDLK_ESCAPE:
            return KeyCode::ESCAPE;
        case SDLK_RETURN:
            return KeyCode::RETURN;
        case SDLK_UP:
            return KeyCode::UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::DOWN_ARROW;
        case SDLK_LEFT:
            return KeyCode::LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::RIGHT_ARROW;
        default:
            return KeyCode::NONE;
    }
}

}  // namespace

bool FeedSdlInputEvent(const SDL_Event& e) {
    InputModule* input = InputModule::Active();
    // Stands ahead of the null check below, which would return without freeing the path.
    if (e.type == SDL_DROPFILE) {
        // SDL hands the path over: it is ours to free, used or not.
        if (input && e.drop.file) input->QueueDroppedFile(e.drop.file);
        SDL_free(e.drop.file);
        return input != nullptr;
    }
    if (!input) return false;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            input->Queue(
                InputEvent::PointerMove(MousePixels(e.motion.windowID, e.motion.x, e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            int b = ButtonIndex(e.button.button);
            if (b < 0) return false;
            Vector2 p = MousePixels(e.button.windowID, e.button.x, e.button.y);
            input->Queue(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown(p, b)
                                                       : InputEvent::PointerUp(p, b));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return false;
            int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) return false;
            Vector2 p = FingerPixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) {
                input->Queue(InputEvent::TouchDown(slot, p));
            } else if (e.type == SDL_FINGERMOTION) {
                input->Queue(InputEvent::TouchMove(slot, p));
            } else {
                // The slot is free at once although the release is still queued. A new finger may
                // take the same number within the frame, since InputModule passes over ended
                // touches.
                slotUsed[static_cast<size_t>(slot)] = false;
                input->Queue(InputEvent::TouchUp(slot, p));
            }
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
            // A flipped wheel reports reversed signs; the factor turns them back, so y = -1 counts
            // as 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input->Queue(InputEvent::Scroll(
                {flip * static_cast<float>(e.wheel.x), flip * static_cast<float>(e.wheel.y)}));
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return true;  // held keys stay held; repeats are no new presses
            KeyCode k = KeyOf(e.key.keysym.sym);
            if (k == KeyCode::NONE) return false;
            input->Queue(e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k));
            return true;
        }
        default:
            return false;
    }
}
