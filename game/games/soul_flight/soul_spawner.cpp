/*
 * On each unpaused bar, forgets finished rows, raises the speed factor when due, and spawns new
 * rows at a z worked out from their arrival time. `rows_` links the two halves: spawning appends
 * to it, the next bar prunes it, and `SteerX` reads it to choose a lane. Pieces move themselves,
 * so a row's position is read back from a piece still flying rather than stored.
 */
#include "game/games/soul_flight/soul_spawner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/games/soul_flight/soul_drift.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/music_timing.h"

namespace {

// Half the depth of a row's pieces plus a figure's reach: a row this close to the figures'
// line is passing them.
constexpr float kPassing = 0.8f;
// A row nearer than this ahead of the figures leaves no time to change lanes before it.
constexpr float kNear = 1.6f;

// Lane 0 pairs with 4 and 1 with 3; the middle lane 2 is its own mirror.
int Mirror(int lane) {
    return SoulSpawner::kLanes - 1 - lane;
}

}  // namespace

int SoulSpawner::NearestLane(float x) {
    // For x = 0.9 the quotient 1.125 rounds to 1, giving lane 3; the clamp holds positions beyond
    // the outer lanes to 0 or 4.
    const int lane = int(std::lround(x / kLaneGap)) + kLanes / 2;
    return Mathf::Clamp(lane, 0, kLanes - 1);
}

uint8_t SoulSpawner::PickBlocked(int blocks, int openLane) {
    openLane = Mathf::Clamp(openLane, 0, kLanes - 1);
    std::vector<int> free;
    // With `openLane` 1, lanes 0, 2 and 4 are candidates; with 2, the other four are.
    for (int lane = 0; lane < kLanes; ++lane)
        if (lane != openLane && lane != Mirror(openLane)) free.push_back(lane);
    uint8_t blocked = 0;
    for (int i = 0; i < blocks && !free.empty(); ++i) {
        const int pick = Random::Range(0, int(free.size()));
        blocked |= uint8_t(1u << free[size_t(pick)]);
        // Removing the pick keeps the lanes distinct, so each pass blocks a new one.
        free.erase(free.begin() + pick);
    }
    return blocked;
}

bool SoulSpawner::RowZ(const Row& row, float& z) {
    for (const Ref<GameObject>& piece : row.pieces) {
        GameObject* o = piece.get();
        if (!o || !o->activeSelf()) continue;
        const SoulDrift* drift = o->GetComponent<SoulDrift>();
        // A spent piece stays active until its next frame or step, so the active check alone would
        // still count it.
        if (drift && drift->spent()) continue;
        z = o->transform()->position().z;
        return true;
    }
    return false;
}

GameObject* SoulSpawner::Place(const std::string& tag, Vector3 at, float pieceSpeed) {
    GameObject* piece = SpawnItem(at, tag);
    if (!piece) return nullptr;
    if (auto* drift = piece->GetComponent<SoulDrift>()) drift->speed = pieceSpeed;
    return piece;
}

void SoulSpawner::SpawnObstacleRow(float z, float pieceSpeed) {
    // The integer range leaves out its upper end, hence the + 1 that makes `maxBlocks` reachable.
    const int blocks = Random::Range(minBlocks, maxBlocks + 1);
    Row row;
    row.blocked = PickBlocked(blocks, Random::Range(0, kLanes));
    for (int lane = 0; lane < kLanes; ++lane) {
        if (!(row.blocked >> lane & 1u)) continue;
        if (GameObject* piece = Place(obstacleTag, {LaneX(lane), height, z}, pieceSpeed))
            row.pieces.emplace_back(piece);
    }
    if (!row.pieces.empty()) rows_.push_back(std::move(row));
}

void SoulSpawner::SpawnItemRow(float z, float pieceSpeed) {
    Row row;
    row.itemLane = Random::Range(0, kLanes);
    if (GameObject* piece = Place(scoreTag, {LaneX(row.itemLane), height, z}, pieceSpeed))
        row.pieces.emplace_back(piece);
    if (!row.pieces.empty()) rows_.push_back(std::move(row));
}

void SoulSpawner::OnBar() {
    if (GameManager::isPaused) return;
    ++bars_;
    // Rows that are gone (passed, taken or spent) are forgotten.
    std::erase_if(rows_, [](const Row& r) {
        float rz = 0;
        return !RowZ(r, rz);
    });

    // Done before `pace` is read, so this bar's rows are spaced with the raised factor.
    if (speedUpEvery > 0 && bars_ % speedUpEvery == 0) GameManager::IncreaseSpeedFactor();
    const float pace = speed * GameManager::speedFactor;
    const float bar = MusicTiming::SecPerBar();
    const int perBar = std::max(1, rowsPerBar);
    const float step = bar / float(perBar);
    for (int r = 0; r < perBar; ++r) {
        // With 2-second bars, `barsAhead` 2, one row per bar and pace 6, the obstacles start 24
        // units out (4 s) and the item 30 units out (5 s).
        const float arrival = float(barsAhead) * bar + float(r) * step;
        // The pieces get the unscaled `speed` because `SoulDrift` applies the speed factor itself;
        // passing `pace` would count it twice.
        if (bars_ > introBars) SpawnObstacleRow(figureZ + pace * arrival, speed);
        SpawnItemRow(figureZ + pace * (arrival + step * 0.5f), speed);
    }
    // With `lyricEvery` 2, bars 1, 3 and 5 match; taking 1 modulo it lets a value of 1 match every
    // bar.
    if (lyrics && lyricEvery > 0 && bars_ % lyricEvery == 1 % lyricEvery) {
        GameObject* line =
            lyrics->SpawnLyricAt({0, height + 1.4f, figureZ + pace * float(barsAhead + 1) * bar});
        if (line)
            if (auto* drift = line->GetComponent<SoulDrift>()) drift->speed = speed;
    }
}

float SoulSpawner::SteerX(float x) const {
    const Row* passing = nullptr;
    const Row* nearItem = nullptr;
    const Row* next = nullptr;
    float nextZ = std::numeric_limits<float>::infinity();
    for (const Row& row : rows_) {
        float z = 0;
        if (!RowZ(row, z) || z < figureZ - kPassing) continue;
        if (z <= figureZ + kNear) {
            (row.blocked ? passing : nearItem) = &row;
        } else if (z < nextZ) {
            next = &row;
            nextZ = z;
        }
    }
    float best = x;
    float bestDistance = std::numeric_limits<float>::infinity();
    auto consider = [&](int lane) {
        const float d = std::fabs(LaneX(lane) - x);
        // The strict comparison lets the first lane considered win a tie: at x = 0 with only lane
        // 2 blocked, lane 1 beats lane 3.
        if (d < bestDistance) {
            best = LaneX(lane);
            bestDistance = d;
        }
    };
    if (passing) {
        // No crossing of lanes while blocks are beside the figures: the nearest clear lane,
        // which is the figure's own when it came in clear.
        for (int lane = 0; lane < kLanes; ++lane)
            if (LaneClear(passing->blocked, lane)) consider(lane);
    } else if (const Row* item = nearItem ? nearItem : next; item && item->itemLane >= 0) {
        // For an item in lane 4 and x = -1, mirror lane 0 is 0.6 away against 2.6, so the mate is
        // steered into the item.
        consider(item->itemLane);
        consider(Mirror(item->itemLane));
    } else if (next) {
        for (int lane = 0; lane < kLanes; ++lane)
            if (LaneClear(next->blocked, lane)) consider(lane);
    }
    return best;
}
