#pragma once

#include <string>
#include <vector>

#include "engine/math/color.h"
#include "game/core/play_reward.h"

class AudioAnalyzer;
class Camera;
class GameManager;
class GameObject;
class LyricSpawner;
class PlayGate;

namespace content {

/// What a game asks of the shared game-scene rig.
struct GameSceneSetup {
    /// The scene's name (the log and the module check use it).
    std::string scene;
    bool hardMode = false;
    /// The game's lead colour: the equalizer's bass bars take it.
    Color lead;
    std::string pauseText = "The countdown waits for you.";
    /// Lines the game-over panel picks from.
    std::vector<std::string> descriptions;
    /// Extra HUD counters: lives (`LivesUI`) and the card counter (`CounterUI`).
    bool showLives = false;
    bool showCards = false;
    /// The game is over when the last life is lost, not only when the countdown runs out.
    bool endOnLastLife = false;
};

/// The parts of a game scene that every game shares, built in three steps around the game's own
/// objects, so that the objects keep the order of an authored scene:
/// 1. `BeginGameScene`: the keepers, camera and light, the song with its lyrics, analyser and
///    equalizer, and the rules object (`GameManager`, `AdManager`, `PlayGate`);
/// 2. the game's world objects, then `AddGameScreen`: the UI root with the HUD (score, the
///    mode's best, the mode badge, the pause button, the time meter, and lives and cards when
///    asked for);
/// 3. the game's UI under `screen`, then `FinishGameScene`: the pause and game-over panels on
///    top, with their buttons bound to the rules.
/// The game lists the components that read its input in `gate->gameInput`.
struct GameScene {
    GameSceneSetup setup;
    GameObject* game = nullptr;
    GameManager* rules = nullptr;
    PlayGate* gate = nullptr;
    Camera* camera = nullptr;
    GameObject* music = nullptr;
    AudioAnalyzer* analyzer = nullptr;
    /// The floating lyric line's root and the equalizer, for games that place them.
    GameObject* lyrics = nullptr;
    GameObject* equalizer = nullptr;
    /// Shows the current line on the ground; a game may give it a pool of floating lines.
    LyricSpawner* lyricSpawner = nullptr;
    GameObject* screen = nullptr;
    GameObject* hud = nullptr;

    /// A reward on the rules object for an authored event to call (see `PlayReward`).
    PlayReward* AddReward(PlayReward::Gift gift);
};

GameScene BeginGameScene(const GameSceneSetup& setup);
void AddGameScreen(GameScene& scene);
void FinishGameScene(GameScene& scene);

}  // namespace content
