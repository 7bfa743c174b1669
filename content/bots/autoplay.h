#pragma once

#include <memory>
#include <string>

#include "content/bots/game_bot.h"
#include "engine/core/engine_module.h"
#include "engine/input/input.h"
#include "engine/math/vector.h"

class GameObject;
class InputModule;

namespace content {

struct GameEntry;

/// Plays the game for `--autoplay` the way a player would: it looks at the screen (the scene's
/// objects and the game's state) and acts through the input module, a frame before its input is
/// read. From the title it goes to Home and starts every game of the catalogue in turn, each in
/// normal then hard mode, then its further scene if it has one; started in a game scene
/// (`--scene`), it keeps to that game. In a game the game's own bot (`GameEntry::makeBot`) plays
/// for about 45 seconds of game time, then the countdown runs out; on the game-over panel it
/// replays, and goes home every third time. It closes adverts after looking at them for a while.
/// Started in Home (`--scene Home`), it first runs the Settings panel's Sync, tapping on each click
/// as it is heard, then goes back and plays the tour as from the title.
class AutoplayBot : public EngineModule {
  public:
    /// Seconds of game time it plays each game before it stops.
    float playSeconds = 45;
    /// Frames it waits on a screen before pressing something, so the screens can be seen.
    int thinkFrames = 30;

    void BeginFrame() override;

    int gamesStarted() const { return gamesStarted_; }
    int gamesOverSeen() const { return gamesOverSeen_; }
    int taps() const { return taps_; }

    // The hands that game bots play with; each takes effect in the next frame.
    /// Taps the centre of a UI element; false when it is not on screen.
    bool PressObject(GameObject* object);
    /// Taps the element at `path` ("Root/Child/Grandchild"); false when it is not on screen.
    bool Press(const std::string& path);
    void TapAt(Vector2 screen);
    void PressKey(KeyCode key);
    InputModule* input() const { return input_; }

  private:
    void OnNewScene(const std::string& name);
    void InMainMenu();
    void InHome();
    /// The Sync run: open Settings, start a round, tap along, go back. True while it runs.
    bool RunSync();
    void InGame();
    /// The game, and which of its scenes, that Home should start next.
    const GameEntry* NextGame(bool& hard, bool& extra) const;

    InputModule* input_ = nullptr;
    int sceneHandle_ = 0;
    int framesOnScreen_ = 0;
    float gameStart_ = 0;
    bool gameOverCounted_ = false;
    bool advertShowing_ = false;
    bool sawFirstScene_ = false;
    /// Set when the run started in a game scene: the bot keeps to that game.
    std::string fixedGame_;
    bool syncPending_ = false;
    bool syncStarted_ = false;
    double syncTapped_ = -1;  // the click last tapped for
    const GameEntry* game_ = nullptr;
    std::unique_ptr<GameBot> gameBot_;
    int startsFromHome_ = 0;
    int gamesStarted_ = 0;
    int gamesOverSeen_ = 0;
    int taps_ = 0;
};

}  // namespace content
