#pragma once

#include <string>

#include "engine/core/engine_module.h"
#include "engine/math/vector.h"

class GameObject;
class InputModule;
class UIWordCircle;

namespace content {

/// Plays the game for `--autoplay` the way a player would: it looks at the screen (the scene's
/// objects and the game's state) and taps through the input module, a frame before the taps
/// are read. In the menus it starts games, normal and hard in turn, each with a random song; in
/// the word circle it taps whenever the wedge will cover the next letter, for about 45 seconds
/// of game time, then lets the countdown run out; on the game-over panel it replays, and goes
/// home every third time. It closes adverts.
class AutoplayBot : public EngineModule {
  public:
    /// Seconds of game time it plays each game before it stops tapping.
    float playSeconds = 45;
    /// Frames it waits on a screen before pressing something, so the screens can be seen.
    int thinkFrames = 30;

    void BeginFrame() override;

    int gamesStarted() const { return gamesStarted_; }
    int gamesOverSeen() const { return gamesOverSeen_; }
    int taps() const { return taps_; }

    /// Whether a tap now would take the next letter: the game's own test, for a rotation the
    /// wedge will have one frame from now, with a margin on both sides.
    static bool WouldHit(const UIWordCircle& circle, float marginDegrees);

  private:
    void OnNewScene();
    void InMainMenu();
    void InHome();
    void InWordCircle();
    /// Taps the centre of a UI element; false when it is not on screen.
    bool Press(const std::string& path);
    bool PressObject(GameObject* object);
    void TapAt(Vector2 screen);

    InputModule* input_ = nullptr;
    int sceneHandle_ = 0;
    int framesInScene_ = 0;
    int framesOnScreen_ = 0;
    float gameStart_ = 0;
    int lastTapFrame_ = -100;
    bool gameOverCounted_ = false;
    int gamesStarted_ = 0;
    int gamesOverSeen_ = 0;
    int taps_ = 0;
};

}  // namespace content
