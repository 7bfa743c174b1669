#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/input/input_module.h"
#include "engine/input/sdl_input.h"
#include "tests/engine/core/recorder.h"

namespace {

class InputTest : public EngineTest {
  protected:
    InputTest() { input = engine.AddModule<InputModule>(); }

    /// "D", "H", "U" for this frame's button-0 (or key) edges, "-" for none.
    static std::string ButtonState() {
        std::string s;
        if (Input::GetMouseButtonDown(0)) s += "D";
        if (Input::GetMouseButton(0)) s += "H";
        if (Input::GetMouseButtonUp(0)) s += "U";
        return s.empty() ? "-" : s;
    }
    static std::string KeyState(KeyCode k) {
        std::string s;
        if (Input::GetKeyDown(k)) s += "D";
        if (Input::GetKey(k)) s += "H";
        if (Input::GetKeyUp(k)) s += "U";
        return s.empty() ? "-" : s;
    }
    /// Runs `n` frames and writes down what `read` says after each.
    template <class F>
    std::vector<std::string> Record(int n, F read) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) {
            Frames(1);
            out.push_back(read());
        }
        return out;
    }

    InputModule* input;
};

using States = std::vector<std::string>;

TEST_F(InputTest, ScriptedPointerGoesDownHoldsAndGoesUpInItsFrames) {
    input->AddScript({
        TimedInputEvent::AtFrame(2, InputEvent::PointerDown({10, 20})),
        TimedInputEvent::AtFrame(3, InputEvent::PointerMove({30, 40})),
        TimedInputEvent::AtFrame(5, InputEvent::PointerUp({50, 60})),
    });
    std::vector<Vector3> positions;
    States states = Record(6, [&] {
        positions.push_back(Input::mousePosition());
        return ButtonState();
    });
    EXPECT_EQ(states, (States{"-", "DH", "H", "H", "U", "-"}));
    EXPECT_EQ(positions[1], Vector3(10, 20, 0));
    EXPECT_EQ(positions[3], Vector3(30, 40, 0));
    EXPECT_EQ(positions[5], Vector3(50, 60, 0));
}

TEST_F(InputTest, ScriptedKeysByFrameAndByTime) {
    input->AddScript({
        TimedInputEvent::AtFrame(2, InputEvent::KeyDown(KeyCode::SPACE)),
        TimedInputEvent::AtFrame(4, InputEvent::KeyUp(KeyCode::SPACE)),
        // Frame 3 starts at 3/60 s of unscaled time.
        TimedInputEvent::AtTime(0.05, InputEvent::KeyDown(KeyCode::A)),
        TimedInputEvent::AtTime(0.05, InputEvent::KeyUp(KeyCode::A)),
        // A second press of a held key is no new edge.
        TimedInputEvent::AtFrame(3, InputEvent::KeyDown(KeyCode::SPACE)),
    });
    std::vector<std::string> a;
    States space = Record(5, [&] {
        a.push_back(KeyState(KeyCode::A));
        return KeyState(KeyCode::SPACE);
    });
    EXPECT_EQ(space, (States{"-", "DH", "H", "U", "-"}));
    // Down and up within one frame: both edges, not held.
    EXPECT_EQ(a, (States{"-", "-", "DU", "-", "-"}));
    EXPECT_FALSE(Input::GetKey(KeyCode::NONE));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::COUNT));
}

TEST_F(InputTest, FirstTouchDrivesButtonZeroAndTouchesHavePhases) {
    input->AddScript({
        TimedInputEvent::AtFrame(1, InputEvent::TouchDown(7, {100, 200})),
        TimedInputEvent::AtFrame(2, InputEvent::TouchDown(8, {300, 400})),
        TimedInputEvent::AtFrame(3, InputEvent::TouchMove(7, {110, 190})),
        TimedInputEvent::AtFrame(4, InputEvent::TouchUp(8, {300, 400})),
        TimedInputEvent::AtFrame(5, InputEvent::TouchUp(7, {120, 180})),
    });
    auto touches = [] {
        std::string s;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            const char* phase[] = {"B", "M", "S", "E", "C"};
            s += std::to_string(t.fingerId) + phase[static_cast<int>(t.phase)] + " ";
        }
        return s + "| " + ButtonState();
    };
    States states = Record(6, touches);
    EXPECT_EQ(states, (States{"7B | DH", "7S 8B | H", "7M 8S | H", "7S 8E | H", "7E | U", "| -"}));
    // Frame 6: the pointer rests where the first touch ended.
    EXPECT_EQ(Input::mousePosition(), Vector3(120, 180, 0));
    EXPECT_EQ(Input::GetTouch(3).fingerId, 0);
}

TEST_F(InputTest, TouchMovesAddUpWithinAFrame) {
    input->AddScript({
        TimedInputEvent::AtFrame(1, InputEvent::TouchDown(0, {10, 10})),
        TimedInputEvent::AtFrame(2, InputEvent::TouchMove(0, {15, 10})),
        TimedInputEvent::AtFrame(2, InputEvent::TouchMove(0, {25, 14})),
    });
    Frames(2);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::MOVED);
    EXPECT_EQ(t.position, Vector2(25, 14));
    EXPECT_EQ(t.deltaPosition, Vector2(15, 4));
    EXPECT_EQ(Input::mousePosition(), Vector3(25, 14, 0));
}

TEST_F(InputTest, BotTapsAndKeyPressesLastOneFrame) {
    Frames(1);
    input->QueueTap({5, 6});
    input->QueueKeyPress(KeyCode::ESCAPE);
    States states = Record(3, [] { return ButtonState() + KeyState(KeyCode::ESCAPE); });
    EXPECT_EQ(states, (States{"DHDH", "UU", "--"}));
    input->QueuePointerDown({1, 1});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    input->QueuePointerUp({2, 2});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(2, 2, 0));
}

TEST_F(InputTest, SdlEventsBecomeBottomLeftPixelsOnce) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 0;
    EXPECT_TRUE(FeedSdlInputEvent(e));
    // A mouse event that SDL made up from a touch is left out; the touch counts instead.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(FeedSdlInputEvent(e));

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_d;
    EXPECT_TRUE(FeedSdlInputEvent(key));
    key.key.keysym.sym = SDLK_F1;
    EXPECT_FALSE(FeedSdlInputEvent(key));

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 3;
    finger.tfinger.fingerId = 123456789;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    EXPECT_TRUE(FeedSdlInputEvent(finger));

    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::D));
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    // Without a window the headless size (750 x 1334) converts the positions.
    EXPECT_EQ(t.position, Vector2(375, 1000.5f));

    finger.type = SDL_FINGERUP;
    EXPECT_TRUE(FeedSdlInputEvent(finger));
    e.type = SDL_MOUSEBUTTONUP;
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    EXPECT_TRUE(FeedSdlInputEvent(e));
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The top row of the window is the highest pixel row.
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 1333, 0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::ENDED);
}

TEST_F(InputTest, WheelStepsAddUpForOneFrame) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    EXPECT_TRUE(FeedSdlInputEvent(wheel));
    // A flipped wheel (natural scrolling) reports its steps the other way round.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    wheel.wheel.y = 3;
    EXPECT_TRUE(FeedSdlInputEvent(wheel));
    Frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -4));
    Frames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST(InputWithoutModule, ReadsNothing) {
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::SPACE));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector3::zero());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(FeedSdlInputEvent(e));
}

}  // namespace

namespace {

// A file dropped on the window is in the readings of the next frame only; SDL's copy of the
// path is freed whether or not an input module is there to take it (the sanitizer build sees
// a leak otherwise).
TEST_F(InputTest, DroppedFilesShowForOneFrame) {
    for (const char* path : {"/music/one.flac", "/music/two.lrc"}) {
        SDL_Event e{};
        e.type = SDL_DROPFILE;
        e.drop.file = SDL_strdup(path);
        EXPECT_TRUE(FeedSdlInputEvent(e));
    }
    EXPECT_TRUE(Input::droppedFiles().empty());
    engine.RunFrame(1.0 / 60);
    EXPECT_EQ(Input::droppedFiles(),
              (std::vector<std::string>{"/music/one.flac", "/music/two.lrc"}));
    engine.RunFrame(1.0 / 60);
    EXPECT_TRUE(Input::droppedFiles().empty());
}

}  // namespace
