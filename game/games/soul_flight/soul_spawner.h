#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/services/spawner.h"

class GameObject;
class LyricSpawner;

/// Sends the flight toward the soul and its mate on the music clock's bars: rows of obstacle
/// blocks across five lanes, each row leaving a lane that both figures can fly through (the
/// mate mirrors the soul, so a lane is clear only when its mirror lane is clear too), score
/// items between the rows, and now and then the song's current line. Rows are placed so that
/// they reach the figures on a bar or beat line of the clock. The pieces come from the pools
/// and drift on their own (`SoulDrift`).
class SoulSpawner : public Spawner {
  public:
    static constexpr int kLanes = 5;
    static constexpr float kLaneGap = 0.8f;
    /// Lane centre on x (lane 2 is the middle).
    static float LaneX(int lane) { return float(lane - kLanes / 2) * kLaneGap; }
    /// The lane whose centre is nearest to `x`.
    static int NearestLane(float x);
    /// Both figures can pass: the lane and its mirror hold no block.
    static bool LaneClear(uint8_t blocked, int lane) {
        return !(blocked >> lane & 1u) && !(blocked >> (kLanes - 1 - lane) & 1u);
    }
    /// `blocks` random lanes blocked (fewer when the row could not keep a clear lane otherwise),
    /// never all: the lanes `openLane` and its mirror always stay clear.
    static uint8_t PickBlocked(int blocks, int openLane);

    /// One line of pieces across the lanes.
    struct Row {
        std::vector<Ref<GameObject>> pieces;
        /// Lanes holding a block (bit per lane); 0 for an item row.
        uint8_t blocked = 0;
        /// The score item's lane, or -1.
        int itemLane = -1;
    };

    std::string obstacleTag = "Obstacle";
    std::string scoreTag = "ScoreItem";
    /// Spawns the current lyric line now and then; none leaves the lyrics out.
    Ref<LyricSpawner> lyrics;
    /// The figures' flying height and the z line where rows are timed to reach them.
    float height = 3.5f;
    float figureZ = 0;
    /// Drift speed of the pieces at speed factor 1 (world units per second).
    float speed = 6;
    /// Bars between a row's spawn and its arrival.
    int barsAhead = 2;
    /// Obstacle rows per bar (each followed by an item row half-way to the next).
    int rowsPerBar = 1;
    int minBlocks = 1, maxBlocks = 2;
    /// The first bars bring stars only, so the player learns the mirrored steering first.
    int introBars = 4;
    /// A lyric line every so many bars.
    int lyricEvery = 2;
    /// The speed factor grows every so many bars.
    int speedUpEvery = 8;

    /// The clock's bar: the next rows, a lyric line now and then, and the slow speed-up.
    /// Nothing while the game is paused or over.
    void OnBar();

    /// Where a figure at `x` should steer (x only): into the next score item's lane (its own
    /// or, mirrored, the mate's) or the clear lane of the next obstacle row nearest to it,
    /// always keeping clear of a row that is passing the figures now. The bot asks this.
    float SteerX(float x) const;

    const std::deque<Row>& rows() const { return rows_; }
    int bars() const { return bars_; }

  private:
    /// The row's z: that of its first piece still flying; false when none is.
    static bool RowZ(const Row& row, float& z);
    void SpawnObstacleRow(float z, float pieceSpeed);
    void SpawnItemRow(float z, float pieceSpeed);
    GameObject* Place(const std::string& tag, Vector3 at, float pieceSpeed);

    std::deque<Row> rows_;
    int bars_ = 0;
};
