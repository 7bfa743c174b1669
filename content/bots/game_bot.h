#pragma once

namespace content {

class AutoplayBot;

/// How the autoplay bot plays one game. The menu bot (`AutoplayBot`) makes a fresh one each time
/// a game scene loads and calls `Play` in the frames in which the game is running (not paused,
/// not over, and within the bot's playing time). A game bot reads the game's own state queries
/// and acts through the hands it is given, never through the rules.
class GameBot {
  public:
    virtual ~GameBot() = default;
    virtual void Play(AutoplayBot& hands) = 0;
};

}  // namespace content
