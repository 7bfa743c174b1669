#pragma once

#include <cstdint>
#include <memory>

#include "content/bots/game_bot.h"
#include "content/catalogue.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class GameObject;
class LyricNode;
class MusicRandomizer;

namespace content {

/// The push tiles' catalogue line.
GameEntry PushTilesGame();

/// The push tile game on the shared rig; `hardMode` marks the scene as a hard-mode one (the
/// shorter countdown and its own high score).
void BuildPushTiles(const std::string& scene, bool hardMode);

/// A short path of tiles with the cube on it, for the Home card.
void DrawPushTilesCard(GameObject* icon);

/// Hands the song that the scene plays (its lyric sheet and tempo) to the tiles' lyric node
/// before the node starts its walk. Sits on the node's object, ahead of the node, on an object
/// made after the song's, so the song has been chosen by the time it wakes.
class SongLyricsLink : public Component {
  public:
    Ref<MusicRandomizer> songs;
    Ref<LyricNode> node;

    void Awake() override;
};

/// Swipes toward the next tile as a player would: the pointer goes down, moves and comes up
/// over three frames in the direction the tile under the cube asks for (the grid's own query),
/// then it waits a tenth of a second or so. Once in a long while it swipes the wrong way and ends
/// the game.
class PushTilesBot : public GameBot {
  public:
    /// Chance in a thousand that a swipe goes the wrong way.
    static inline uint32_t wrongPerMille = 2;

    void Play(AutoplayBot& hands) override;

  private:
    bool WrongThisTime();

    int phase_ = 0;
    double waitUntil_ = 0;
    /// The bot tick of the last press: the next comes a fixed time after it, however long the
    /// gesture's frames took.
    double pressAt_ = 0;
    /// The bot tick of the gesture's last step: each step comes a 60th of a second or more after
    /// the one before, and a frame after it at least.
    double stepAt_ = 0;
    Vector2 from_;
    Vector2 to_;
    uint32_t dice_ = 0;
    bool seeded_ = false;
};

}  // namespace content
