#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "game/services/game_event.h"
#include "game/services/spawner.h"

class GameManager;
class LyricNode;
class PushCube;
class PushTile;

/// Lays a random path of unit tiles from the world origin and judges swipes along it. Each
/// tile knows the swipe that leads to the next one; the right swipe fades the tile out, shows
/// the tile after the next, moves the cube on and scores; a wrong one ends the game at once.
/// The swipe onto the final tile completes the path: a bonus, a faster game, and a new, usually
/// longer path with a fresh countdown. Tiles come from the pool `item` (the final one from
/// `finalTileTag`); only the two tiles ahead of the cube are shown.
class PushTileGrid : public Spawner {
  public:
    static constexpr int baseTileCount = 4;
    static inline const std::string finalTileTag = "finaltile";

    Ref<GameManager> gm;
    Ref<PushCube> playerCube;
    /// Its last direction is the swipe judged.
    Ref<SwipeEvent> swipe;
    /// Tiles of the current path, the final one included; authored for the first path.
    int tileCount = 4;
    /// The current path in order; index 0 is the start.
    std::vector<Ref<PushTile>> tiles;
    /// The tile under the cube.
    int currentIndex = 0;
    /// The four unit steps, in the order of the swipes UP, DOWN, LEFT, RIGHT.
    std::vector<Vector3> possibileShifts;
    Ref<LyricNode> lyrics;
    /// Handed to every tile's visualisers.
    Ref<GameObject> musicObject;

    /// "{0}/{1}": the swipes made on this path and the swipes it needs.
    std::string TileString() const;
    void SpawnGrid();
    /// Judges the swipe channel's last direction; the response to the channel's raise.
    void NextTile();
    void ResetPlayer();
    void ClearTiles();
    void ResetCurrentTiles();

    /// The swipe that the tile under the cube asks for, NONE when there is no path.
    Swipe ExpectedSwipe() const;
    /// Tile counts of later paths: the speed factor's share plus `baseTileCount`.
    static int TileCountFor(float speedFactor);
    /// The index of the step that undoes step `d`.
    static int ReverseOf(int d);

    void Awake() override;
    void Start() override;

  private:
    PushTile* TileAt(int index) const;
    void ShowTile(int index);
    std::string RecentLyric() const;
    bool hasTileList_ = false;
    bool reportedMissing_ = false;
};
