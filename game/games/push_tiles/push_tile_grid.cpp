/*
 * Lays a random path of pooled tiles and leads the player along it by swipes. `SpawnGrid` stores
 * in each tile the direction to the next, and `NextTile` compares the player's swipe with it: a
 * match moves on, a miss ends the game, and the swipe onto the last tile raises the speed factor
 * and lays a new path. A tile that could not be spawned still takes its slot as null, so that
 * indices match steps of the path.
 */
#include "game/games/push_tiles/push_tile_grid.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/games/push_tiles/push_cube.h"
#include "game/games/push_tiles/push_tile.h"
#include "game/games/push_tiles/pusher.h"
#include "game/lyrics/lyric_node.h"

namespace {

void ShowPusher(PushTile* tile, bool show) {
    if (!tile) return;
    if (Pusher* p = tile->pusher.get()) p->gameObject()->SetActive(show);
}

}  // namespace

void PushTileGrid::Awake() {
    // Directions are numbered in this order: 0 forward, 1 back, 2 left, 3 right. `ReverseOf` and
    // the cast to `Swipe` rely on the same numbers, so they must change together.
    possibileShifts = {Vector3::forward(), Vector3::back(), Vector3::left(), Vector3::right()};
}

void PushTileGrid::Start() {
    // The engine pins the wall clock in seeded runs, so they lay the same paths.
    Random::InitState(static_cast<uint32_t>(Time::WallClockSecond() + Time::frameCount));
    SpawnGrid();
}

std::string PushTileGrid::TileString() const {
    return fmt::format("{0}/{1}", currentIndex, tileCount - 1);
}

int PushTileGrid::TileCountFor(float speedFactor) {
    // A speed factor of 1.5 adds 3 tiles to the base count.
    return Mathf::RoundToInt(speedFactor * 2) + baseTileCount;
}

int PushTileGrid::ReverseOf(int d) {
    static constexpr int reverse[4] = {1, 0, 3, 2};
    return reverse[d];
}

Swipe PushTileGrid::ExpectedSwipe() const {
    const PushTile* t = TileAt(currentIndex);
    return t ? t->swipeInput : Swipe::NONE;
}

PushTile* PushTileGrid::TileAt(int index) const {
    // Out-of-range indices give null, which lets callers ask for the tile ahead or behind without
    // checking first.
    if (index < 0 || index >= int(tiles.size())) return nullptr;
    return tiles[size_t(index)].get();
}

std::string PushTileGrid::RecentLyric() const {
    return lyrics ? lyrics->GetRecentLyric() : std::string();
}

void PushTileGrid::ShowTile(int index) {
    if (PushTile* t = TileAt(index)) t->gameObject()->SetActive(true);
}

void PushTileGrid::SpawnGrid() {
    // Before the first path is laid, entries already in `tiles` are dropped without being switched
    // off.
    if (hasTileList_)
        ClearTiles();
    else
        tiles.clear();
    hasTileList_ = true;
    GameManager::ResetTimer(-1);
    currentIndex = 0;
    Vector3 p = Vector3::zero();
    ResetPlayer();

    // `p` is captured by reference, so each call spawns at the position the loop has just moved it
    // to.
    auto spawn = [&](bool final) -> PushTile* {
        GameObject* obj = final ? SpawnItem(p, finalTileTag) : SpawnItem(p);
        PushTile* tile = obj ? obj->GetComponent<PushTile>() : nullptr;
        // Reported once per grid, or a wrong pool entry would log a line for each tile.
        if (obj && !tile && !reportedMissing_) {
            Log::Error("PushTileGrid: the pooled tile \"{}\" has no PushTile", obj->name);
            reportedMissing_ = true;
        }
        return tile;
    };
    PushTile* first = spawn(false);
    ShowPusher(first, true);
    tiles.emplace_back(first);

    // The reverses of the last two steps, the older first: a path never doubles back at once.
    std::deque<int> excluded;
    for (int i = 1; i < tileCount; ++i) {
        int d = Random::Range(0, 4);
        // At most two of the four directions are barred, so a free one is always left. After
        // forward then left, back and right are barred and the next step is forward or left.
        if (!excluded.empty())
            while (std::find(excluded.begin(), excluded.end(), d) != excluded.end())
                d = Random::Range(0, 4);
        if (excluded.size() == 2) excluded.pop_front();
        excluded.push_back(ReverseOf(d));
        p = p + possibileShifts[size_t(d)];
        const bool final = i == tileCount - 1;
        PushTile* tile = spawn(final);
        if (tile) tile->LoadVizualizers(musicObject.get());
        // The step belongs to the tile it leaves, so it is stored in the previous one.
        if (PushTile* previous = TileAt(i - 1)) previous->swipeInput = static_cast<Swipe>(d);
        tiles.emplace_back(tile);
        // No step leads on from the final tile, so its pusher is hidden. The others are switched
        // on explicitly because a reused tile may come back with its pusher off.
        ShowPusher(tile, !final);
        // Tiles 0 and 1 stay visible; the others wait until `ShowTile` enables them, which starts
        // their fade-in.
        if (i >= 2 && tile) tile->gameObject()->SetActive(false);
    }

    const std::string line = RecentLyric();
    for (int i = 0; i < 2; ++i)
        if (PushTile* t = TileAt(i)) t->WriteTextToTile(line);
}

void PushTileGrid::NextTile() {
    if (GameManager::isPaused) return;
    PushTile* t = TileAt(currentIndex);
    if (!t || !swipe) return;
    if (t->swipeInput != swipe->swipe) {
        if (gm) gm->EndGame();
        return;
    }
    t->FadeOut();
    currentIndex += 1;
    // With 8 tiles, reaching index 1 to 6 moves the cube and scores, and reaching 7 falls through
    // to the end of the path.
    if (currentIndex < int(tiles.size()) - 1) {
        ShowTile(currentIndex);
        if (PushTile* ahead = TileAt(currentIndex + 1)) ahead->WriteTextToTile(RecentLyric());
        ShowTile(currentIndex + 1);
        if (PushTile* here = TileAt(currentIndex); here && playerCube)
            playerCube->GoToGridPosition(here->transform()->position());
        GameManager::AddToScoreSingle();
        return;
    }
    // The swipe onto the final tile completes the path.
    currentIndex = 0;
    GameManager::IncreaseSpeedFactor();
    // The count depends on the raised factor and `SpawnGrid` reads the count, so these three calls
    // must keep their order.
    tileCount = TileCountFor(GameManager::speedFactor);
    SpawnGrid();
    GameManager::AddToScoreSpecial();
}

void PushTileGrid::ResetPlayer() {
    if (playerCube) playerCube->GoToGridPosition(Vector3::zero());
}

void PushTileGrid::ClearTiles() {
    if (!hasTileList_) return;
    // The tiles are switched off before the list is emptied, because afterwards the grid has no
    // reference to reach them by.
    for (const Ref<PushTile>& t : tiles)
        if (PushTile* tile = t.get()) tile->gameObject()->SetActive(false);
    tiles.clear();
}

void PushTileGrid::ResetCurrentTiles() {
    // With no path laid yet there is nothing to show again, so one is laid instead.
    if (!hasTileList_) {
        SpawnGrid();
        return;
    }
    for (int i = 0; i < int(tiles.size()); ++i)
        if (PushTile* t = TileAt(i)) t->gameObject()->SetActive(i < 2);
}
