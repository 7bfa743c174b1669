/*
 * Plays a push tile game by raising swipes on a shared channel and checks what follows: the path,
 * the cube, the score, the speed factor and the fades. Two listeners sit on that channel, one
 * filling a log and one calling NextTile on the grid, so a swipe raised by hand and one that
 * SwipeInput makes from a drag or a key take the same way in. The rules react inside the raise,
 * which is why many tests read results with no frame in between; frames are run where time
 * matters. Score, speed factor, pause and countdown are static in GameManager, so they are not
 * tied to one scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/games/push_tiles/push_cube.h"
#include "game/games/push_tiles/push_tile.h"
#include "game/games/push_tiles/push_tile_grid.h"
#include "game/games/push_tiles/pusher.h"
#include "game/games/push_tiles/swipe_input.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_node.h"
#include "game/music/vizualizer.h"
#include "game/services/game_event.h"
#include "game/services/game_event_listener.h"
#include "game/services/object_pooler.h"
#include "tests/game/core/game_fixture.h"

namespace {

/// Records every swipe raised on the channel it listens to.
class SwipeLog : public Component {
  public:
    Ref<SwipeEvent> channel;
    std::vector<Swipe> seen;
    // The response takes no argument, so the direction is read back from the channel while the
    // raise is still going on. Two raises in one frame thus leave two entries.
    void Record() { seen.push_back(channel->swipe); }
};

// Builds the tile that the pools copy, with the links between its parts set on the template. A
// copy has to end up linked to its own children rather than to the template's, since the tests
// read different lyrics and alphas from one tile to the next.
GameObject* TileTemplate(const std::string& name) {
    GameObject* tile = GameObject::CreateTemplate(name);
    GameObject* base = GameObject::CreateTemplate("Base");
    GameObject* bump = GameObject::CreateTemplate("Bump");
    GameObject* marker = GameObject::CreateTemplate("Pusher");
    GameObject* trail = GameObject::CreateTemplate("Trail");
    for (GameObject* o : {base, bump, marker, trail})
        o->transform()->SetParent(tile->transform());
    auto* baseLook = base->AddComponent<MeshRenderer>();
    // The alpha of 0.5 is not where a shown tile ends up: the fade test finds 0 at the start and 1
    // at the end.
    baseLook->material.color = {0.2f, 0.3f, 0.4f, 0.5f};
    auto* bumpLook = bump->AddComponent<MeshRenderer>();
    auto* pusherLook = marker->AddComponent<MeshRenderer>();
    auto* pusher = marker->AddComponent<Pusher>();
    auto* viz = trail->AddComponent<Vizualizer>();
    GameObject* words = GameObject::CreateTemplate("Words");
    words->transform()->SetParent(tile->transform());
    auto* wordsText = words->AddComponent<TextMesh>();
    auto* display = words->AddComponent<LyricDisplay>();
    auto* t = tile->AddComponent<PushTile>();
    display->front = wordsText;
    t->lyrics = display;
    pusher->rend = pusherLook;
    t->pusher = pusher;
    t->baseRend = baseLook;
    t->bumpRend = bumpLook;
    t->vizTrails = {viz};
    return tile;
}

}  // namespace

/// A push tile game without its looks: rules, swipe input on a channel, a pool of plain
/// tiles, the cube and the grid answering the channel.
class PushTilesTest : public GameTest {
  protected:
    void SetUp() override {
        input = engine.AddModule<InputModule>();
        LoadFirst("Push", [this] {
            GameObject* game = GameObject::Create("Game");
            gm = game->AddComponent<GameManager>();
            GameObject* pools = GameObject::Create("Pools");
            auto* pooler = pools->AddComponent<ObjectPooler>();
            // Twelve plain tiles cover the longest path laid here: with tileCount 10 it takes nine
            // of them, and its last tile comes from the final pool.
            pooler->allPools = {{"tile", TileTemplate("Tile"), 12},
                                {PushTileGrid::finalTileTag, TileTemplate("Final"), 2}};
            GameObject* swipes = GameObject::Create("Swipes");
            swipeInput = swipes->AddComponent<SwipeInput>();
            swipeInput->swipeEvent = &channel;
            auto* logListener = swipes->AddComponent<GameEventListener>();
            log = swipes->AddComponent<SwipeLog>();
            log->channel = &channel;
            logListener->Event = &channel;
            logListener->Response.AddListener(log, &SwipeLog::Record);
            GameObject* cubeObject = GameObject::Create("Cube");
            // The cube rests half a unit above the tiles, and its moves are expected to keep that
            // height: a tile at (x, 0, z) puts it at (x, 0.5, z).
            cubeObject->transform()->localPosition = {0, 0.5f, 0};
            cube = cubeObject->AddComponent<PushCube>();
            GameObject* gridObject = GameObject::Create("Grid");
            grid = gridObject->AddComponent<PushTileGrid>();
            grid->item = "tile";
            grid->pooler = pooler;
            grid->gm = gm;
            grid->playerCube = cube;
            grid->swipe = &channel;
            lyricNode = GameObject::Create("Lyrics")->AddComponent<LyricNode>();
            grid->lyrics = lyricNode;
            auto* listener = gridObject->AddComponent<GameEventListener>();
            listener->Event = &channel;
            listener->Response.AddListener(grid, &PushTileGrid::NextTile);
        });
        // The tests start from a path that is already laid, so a frame runs before they look at
        // the grid.
        Frames(1);
    }

    // Clears the log first, so that it then holds this swipe alone. The listeners have run by the
    // time the call returns, so callers can check the grid and the cube straight away.
    void Raise(Swipe s) {
        log->seen.clear();
        channel.Raise(s);
    }
    bool Active(int i) const { return grid->tiles[size_t(i)]->gameObject()->activeSelf(); }

    SwipeEvent channel;
    InputModule* input = nullptr;
    GameManager* gm = nullptr;
    SwipeInput* swipeInput = nullptr;
    SwipeLog* log = nullptr;
    PushCube* cube = nullptr;
    PushTileGrid* grid = nullptr;
    LyricNode* lyricNode = nullptr;
};

// A drag counts as vertical well before 45 degrees: 60 up on 100 across is UP, while 50 up on 100
// across is still RIGHT. The signs then choose between up and down or left and right. The length
// has to exceed one pixel, so (1, 0) gives NONE and (1.01, 0) gives RIGHT.
TEST(SwipeDirection, LeansToTheVerticalAndNeedsMoreThanAPixel) {
    struct Case {
        Vector3 drag;
        Swipe expected;
    };
    const Case cases[] = {
        {{100, 60, 0}, Swipe::UP},    {{100, 50, 0}, Swipe::RIGHT},  {{-100, -60, 0}, Swipe::DOWN},
        {{-100, 50, 0}, Swipe::LEFT}, {{0, -200, 0}, Swipe::DOWN},   {{1, 0, 0}, Swipe::NONE},
        {{0, 0, 0}, Swipe::NONE},     {{1.01f, 0, 0}, Swipe::RIGHT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwipeInput::DirectionOf(c.drag), c.expected) << c.drag.x << "," << c.drag.y;
}

TEST_F(PushTilesTest, PointerDragsAndKeysRaiseSwipes) {
    // Press, half-way move and release are handled in separate frames, so the release comes
    // heldFrames + 1 frames after the press: 92 gives 93 / 60 = 1.55 s.
    auto drag = [&](Vector2 from, Vector2 to, int heldFrames) {
        log->seen.clear();
        input->QueuePointerDown(from);
        Frames(1);
        input->QueuePointerMove((from + to) * 0.5f);
        Frames(heldFrames);
        input->QueuePointerUp(to);
        Frames(1);
    };
    GameManager::timeStart = Time::time + 100;  // no countdown in the way
    // Only the swipes are looked at here, not the path.
    grid->GetComponent<GameEventListener>()->SetEnabled(false);
    drag({300, 300}, {400, 360}, 2);
    EXPECT_EQ(log->seen, std::vector<Swipe>{Swipe::UP});
    drag({300, 300}, {301, 300}, 2);
    EXPECT_TRUE(log->seen.empty()) << "exactly one pixel is no swipe";
    drag({300, 300}, {100, 300}, 92);  // released 1.55 s after the press
    EXPECT_TRUE(log->seen.empty()) << "too slow";

    // A pause, then the first release after it is swallowed, whatever the drag.
    gm->PauseGame();
    Frames(2);
    gm->ResumeGame();
    drag({300, 300}, {300, 100}, 2);
    EXPECT_TRUE(log->seen.empty());
    // The same drag is reported the second time, which shows that the pause costs one release and
    // not more.
    drag({300, 300}, {300, 100}, 2);
    EXPECT_EQ(log->seen, std::vector<Swipe>{Swipe::DOWN});

    log->seen.clear();
    // Both keys arrive in one frame, and both swipes must come out in the order they were queued.
    // A log that looked at the channel once per frame would hold just the later one.
    input->Queue(InputEvent::KeyDown(KeyCode::W));
    input->Queue(InputEvent::KeyDown(KeyCode::D));
    Frames(1);
    EXPECT_EQ(log->seen, (std::vector<Swipe>{Swipe::UP, Swipe::RIGHT}));
}

TEST_F(PushTilesTest, TheFirstPathShowsTwoTilesAndTheCounter) {
    // Four tiles need three swipes, because the cube already stands on the first; hence the 3 in
    // the counter.
    ASSERT_EQ(grid->tiles.size(), 4u);
    EXPECT_EQ(grid->TileString(), "0/3");
    EXPECT_TRUE(Active(0) && Active(1));
    EXPECT_FALSE(Active(2) || Active(3));
    EXPECT_EQ(grid->tiles[0]->transform()->position(), Vector3::zero());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(grid->tiles[size_t(i)]->pusher->gameObject()->activeSelf())
            << "an activated pusher switches itself off";
    EXPECT_EQ(grid->tiles[3]->gameObject()->name, "Final(Clone)");
    // No step leaves the last tile, so its swipe is NONE. Code that uses swipeInput as an index
    // has to stop one tile earlier, as the loops in the path tests do.
    EXPECT_EQ(grid->tiles[3]->swipeInput, Swipe::NONE);
}

// Every step is a unit step; the second never reverses the first, and every later step
// reverses neither of the two before it.
TEST_F(PushTilesTest, PathsNeverDoubleBackWithinTwoSteps) {
    grid->tileCount = 10;
    for (uint32_t seed = 0; seed < 200; ++seed) {
        // The seed is fixed for the round and printed on failure, so a bad path can be laid again.
        Random::InitState(seed);
        grid->SpawnGrid();
        std::vector<int> steps;
        for (size_t i = 0; i + 1 < grid->tiles.size(); ++i) {
            const Vector3 step = grid->tiles[i + 1]->transform()->position() -
                                 grid->tiles[i]->transform()->position();
            const int d = static_cast<int>(grid->tiles[i]->swipeInput);
            // A tile's swipe doubles as the index of its shift: going by possibileShifts[d] from
            // tile i has to land exactly on tile i + 1.
            ASSERT_EQ(step, grid->possibileShifts[size_t(d)]);
            steps.push_back(d);
        }
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_NE(steps[i], PushTileGrid::ReverseOf(steps[i - 1])) << seed;
            if (i >= 2) {
                EXPECT_NE(steps[i], PushTileGrid::ReverseOf(steps[i - 2])) << seed;
            }
        }
    }
}

// Only the two steps before are excluded: a step may reverse the one three back, which is how
// a path of nine tiles can come back onto its start.
TEST_F(PushTilesTest, AStepMayReverseTheOneThreeBack) {
    grid->tileCount = 9;
    int threeBack = 0;
    for (uint32_t seed = 0; seed < 100; ++seed) {
        Random::InitState(seed);
        grid->SpawnGrid();
        // Starts at 3 so that i - 3 exists, and leaves out the last tile, whose swipe is NONE.
        // Right, right, up, up, left, left, down, down is such a path: the first left undoes the
        // right three steps before it, and the eight steps end on the start.
        for (size_t i = 3; i + 1 < grid->tiles.size(); ++i)
            threeBack += static_cast<int>(grid->tiles[i]->swipeInput) ==
                         PushTileGrid::ReverseOf(static_cast<int>(grid->tiles[i - 3]->swipeInput));
    }
    EXPECT_GT(threeBack, 0);
}

// Finished paths lay longer ones by the speed factor: six tiles after the first to the fourth,
// seven after the fifth.
TEST_F(PushTilesTest, TheTileCountsOfTheFirstFiveFinishedPaths) {
    std::vector<int> counts;
    for (int path = 0; path < 5; ++path) {
        // Counted before the walk, because the last swipe replaces grid->tiles with the next path
        // and its size with it.
        const size_t swipes = grid->tiles.size() - 1;
        for (size_t k = 0; k < swipes; ++k)
            Raise(grid->ExpectedSwipe());
        counts.push_back(grid->tileCount);
        EXPECT_EQ(int(grid->tiles.size()), grid->tileCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{6, 6, 6, 6, 7}));
}

// A new path shows the latest lyric line on its first two tiles, and each tile that comes into
// view as the cube moves on takes the line of that moment.
TEST_F(PushTilesTest, TheLyricIsWrittenOnTheFirstTwoTilesAndEachTileAhead) {
    auto words = [&](int i) { return grid->tiles[size_t(i)]->lyrics->front->text; };
    grid->tileCount = 5;
    lyricNode->recentLyric = "first line";
    // SetUp laid its path before the length and the line were set, so another one is laid with
    // both in place.
    grid->SpawnGrid();
    EXPECT_EQ(words(0), "first line");
    EXPECT_EQ(words(1), "first line");
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(words(i), "") << i;
    lyricNode->recentLyric = "second line";
    // The cube goes from tile 0 to tile 1, which brings tile 2 into view with the new line. Tile 1
    // got its text when the path was laid and keeps it.
    Raise(grid->ExpectedSwipe());
    EXPECT_EQ(words(2), "second line") << "the tile after the next, as it shows";
    EXPECT_EQ(words(1), "first line");
    EXPECT_EQ(words(3), "");
}

TEST_F(PushTilesTest, RightSwipesWalkThePathAndTheLastOneLaysANewOne) {
    const Vector3 second = grid->tiles[1]->transform()->position();
    const Vector3 third = grid->tiles[2]->transform()->position();
    Raise(grid->ExpectedSwipe());
    EXPECT_EQ(cube->transform()->position(), (Vector3{second.x, 0.5f, second.z}));
    EXPECT_TRUE(Active(2)) << "the tile after the next fades in";
    Raise(grid->ExpectedSwipe());
    EXPECT_EQ(cube->transform()->position(), (Vector3{third.x, 0.5f, third.z}));
    EXPECT_EQ(GameManager::currentScore, 2);
    EXPECT_EQ(grid->TileString(), "2/3");
    // Forty frames are two thirds of a second, past the half second of a fade-out. They have to
    // run before the last swipe, which puts another path in grid->tiles.
    Frames(40);
    EXPECT_FALSE(Active(0)) << "a left tile is off half a second later";

    Raise(grid->ExpectedSwipe());
    // The first two swipes gave one point each; the one onto the final tile gives five in all, not
    // one plus five.
    EXPECT_EQ(GameManager::currentScore, 2 + 5);
    EXPECT_FLOAT_EQ(GameManager::speedFactor, 1.05f);
    // Six tiles make five swipes. The cube is back above the origin, where a path starts, and the
    // time limit shrinks as the speed rises: 11 / 1.05 is about 10.48 s.
    EXPECT_EQ(grid->tileCount, 6);
    EXPECT_EQ(grid->TileString(), "0/5");
    EXPECT_EQ(cube->transform()->position(), (Vector3{0, 0.5f, 0}));
    EXPECT_FLOAT_EQ(GameManager::timeLimit, 11 / 1.05f);
    EXPECT_FALSE(GameManager::isPaused);
}

TEST_F(PushTilesTest, AWrongSwipeEndsTheGameAtOnce) {
    // Raises the first of the directions 0 to 3 that the path does not expect: 1 if 0 is expected,
    // otherwise 0. The loop stops there because the game is over after one wrong swipe.
    for (int wrong = 0; wrong < 4; ++wrong) {
        if (static_cast<Swipe>(wrong) == grid->ExpectedSwipe()) continue;
        Raise(static_cast<Swipe>(wrong));
        break;
    }
    EXPECT_TRUE(GameManager::isPaused);
    EXPECT_EQ(GameManager::currentScore, 0);
    EXPECT_EQ(grid->currentIndex, 0);
}

// No fixture stands behind this test, so the static speed factor is reset before the count, and
// again at the end so that the raised value is not left to later tests.
TEST(PushTileCount, LaterPathsGrowWithTheSpeedFactor) {
    GameManager::ResetClassState();
    // Completed paths from speed factor 1 and the tile count of the next path.
    struct Case {
        int paths;
        int tiles;
    };
    // The cases straddle the points where the count grows: 4 and 5 paths, 11 and 12, 16 and 17, 20
    // and 21. The factor is about 1.22 after four paths and 1.28 after five, which is enough for a
    // seventh tile. The last case checks that the count stays at 10 long after.
    const Case cases[] = {{1, 6},  {4, 6},  {5, 7},  {11, 7},  {12, 8},
                          {16, 8}, {17, 9}, {20, 9}, {21, 10}, {40, 10}};
    // This runs on from case to case, so the cases must stay in rising order: after the case of 4
    // paths, the case of 5 adds a single increase.
    int done = 0;
    for (const Case& c : cases) {
        for (; done < c.paths; ++done)
            GameManager::IncreaseSpeedFactor();
        EXPECT_EQ(PushTileGrid::TileCountFor(GameManager::speedFactor), c.tiles) << c.paths;
    }
    GameManager::ResetClassState();
}

TEST_F(PushTilesTest, TilesFadeInAndOutOnGameTimeAndSwitchTheirTrailsOff) {
    // Tile 2 is still hidden on a fresh path, so switching it on by hand shows its fade from the
    // very beginning.
    PushTile* tile = grid->tiles[2].get();
    tile->gameObject()->SetActive(true);
    EXPECT_FLOAT_EQ(tile->baseRend->material.color.a, 0) << "clear at first";
    EXPECT_FALSE(tile->vizTrails[0]->gameObject()->activeSelf());
    Frames(11);  // past a sixth of a second
    EXPECT_FLOAT_EQ(tile->baseRend->material.color.a, 1);
    EXPECT_FLOAT_EQ(tile->bumpRend->material.color.a, 1);

    // A fade-out during the fade-in jumps to opaque and takes half a second.
    tile->gameObject()->SetActive(false);
    tile->gameObject()->SetActive(true);
    // Three frames are 0.05 s, well inside the fade-in of a sixth of a second, so FadeOut meets a
    // tile that is still partly clear.
    Frames(3);
    tile->FadeOut();
    EXPECT_FLOAT_EQ(tile->baseRend->material.color.a, 1);
    gm->PauseGame();
    // A full second is twice the length of the fade, so a fade that ran on through the pause would
    // have switched the tile off by now.
    Frames(60);
    EXPECT_TRUE(tile->gameObject()->activeSelf()) << "the fade waits while paused";
    gm->ResumeGame();
    // Fifteen frames are 0.25 s, half of the fade, so the alpha should be near 0.5. The wide
    // bounds leave room for a frame more or less.
    Frames(15);
    const float half = tile->baseRend->material.color.a;
    EXPECT_GT(half, 0.3f);
    EXPECT_LT(half, 0.7f);
    // With the fifteen before, 31 frames or about 0.52 s have passed, just over the half second
    // after which the tile switches itself off.
    Frames(16);
    EXPECT_FALSE(tile->gameObject()->activeSelf());
}
