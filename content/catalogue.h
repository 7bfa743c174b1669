#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObject;

namespace content {

class GameBot;

/// The one gesture that plays a game, as its first game shows it.
enum class Gesture {
    /// A tap on the screen.
    TAP,
    /// A finger held down and moved left and right.
    DRAG_SIDEWAYS,
    /// A finger held down and moved anywhere.
    DRAG,
    /// A quick stroke up, the way the shots fly.
    SWIPE_UP,
    /// A quick stroke toward any of the four sides (or an arrow key).
    SWIPE,
};

/// One game of the arcade, as the menus, the scene list, the bot and the tests know it.
struct GameEntry {
    std::string title;
    /// One line on the Home card.
    std::string howToPlay;
    std::string scene;
    /// Empty when the game has no hard twin.
    std::string hardScene;
    Gesture gesture = Gesture::TAP;
    /// Builds the scene named `scene` (this line's `scene` or `hardScene`, the only place the
    /// names are written); `hardMode` for the hard twin.
    void (*build)(const std::string& scene, bool hardMode) = nullptr;
    /// Draws the game's picture into the Home card's icon (a square UI element).
    void (*drawCardArt)(GameObject* icon) = nullptr;
    /// A bot that plays the game through the input queue.
    std::unique_ptr<GameBot> (*makeBot)() = nullptr;
    /// A further scene of the game without a hard twin, started by its own button on the card
    /// (`label`); none when `scene` is empty. `makeBot` plays it too.
    struct Extra {
        std::string scene;
        std::string label;
        /// Given `scene`, as the game's own builder is.
        void (*build)(const std::string& scene) = nullptr;
        /// Its how-to line, for the loading screen.
        std::string howToPlay;
    } extra;
};

/// Every game, in the order Home lists them. A new game adds its folder under content/games/
/// and one line to this table.
const std::vector<GameEntry>& Catalogue();

/// The game one of whose scenes is `scene`, or null.
const GameEntry* FindGame(const std::string& scene);

}  // namespace content
