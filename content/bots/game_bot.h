#pragma once

#include <cmath>

#include "engine/core/time.h"

namespace content {

/// The bots' clock for their waits and reactions: 60ths of a second of real time since the
/// start, so that a bot's hand is as quick at any frame rate. Read to a ten-thousandth, so that
/// at a steady 60 frames a second it is the whole number of frames. Gestures that must span
/// frames (down in one, up in the next) count frames.
inline double BotTicks() {
    return std::round(Time::unscaledTimeAsDouble * 60 * 1e4) / 1e4;
}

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
