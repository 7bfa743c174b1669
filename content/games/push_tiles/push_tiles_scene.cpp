/*
 * Builds the push tile scene on the shared rig. Two tile templates feed an object pool from which
 * the grid lays its path, while a stage object carries the floor, lyrics and equalizer along with
 * the cube. Swipes travel over one shared event channel: the swipe input holds it, and a listener
 * on the grid's object answers it with the grid's NextTile. The song's lyrics and tempo reach the
 * tiles' lyric node through SongLyricsLink as it wakes. The build goes in steps: begin the rig,
 * create objects, set values, finish the rig, then join the references.
 */
#include <string>
#include <vector>

#include "content/games/push_tiles/push_tiles.h"
#include "content/library.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/games/push_tiles/push_cube.h"
#include "game/games/push_tiles/push_tile.h"
#include "game/games/push_tiles/push_tile_grid.h"
#include "game/games/push_tiles/pusher.h"
#include "game/games/push_tiles/swipe_input.h"
#include "game/games/push_tiles/tile_counter.h"
#include "game/games/shared/limit_follows_speed.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_node.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/music_randomizer.h"
#include "game/music/music_timing.h"
#include "game/music/vizual.h"
#include "game/music/vizualizer.h"
#include "game/services/camera_tracking.h"
#include "game/services/follow_object.h"
#include "game/services/game_event.h"
#include "game/services/game_event_listener.h"
#include "game/services/object_pooler.h"

namespace content {
namespace {

// Tiles a path can hold at most (10) and the two paths' worth that may still be fading.
constexpr int kPoolSize = 12;
// Bars stand 0.2 apart from x -0.3, so four of them reach 0.3 and their outer edges (0.36) line up
// with the 0.72 wide top. Another count needs a new start or spacing in TileTemplate to stay
// centred.
constexpr int kTrailBars = 4;

// Makes the part a template whatever its parent is, so it suits template parents; the live objects
// of the scene come from CreatePrimitive instead. Position and scale are set after the parent, and
// so are local to it.
GameObject* TemplatePart(GameObject* parent, const std::string& name, PrimitiveType shape,
                         Vector3 position, Vector3 scale, Color color) {
    GameObject* o = GameObject::CreateTemplate(name);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->localPosition = position;
    o->transform()->localScale = scale;
    auto* look = o->AddComponent<MeshRenderer>();
    look->mesh = Mesh::Primitive(shape);
    look->material.color = color;
    return o;
}

/// A tile template: a base slab, a raised top that carries the lyric line, the pusher marker
/// and a row of music trails. The final tile has a gold top and a flag.
GameObject* TileTemplate(const std::string& name, bool final, Color base, Color bump) {
    // Objects
    GameObject* tile = GameObject::CreateTemplate(name);
    // Centred at -0.06 and 0.12 thick, the slab has its upper face at the tile's own y of 0. The
    // heights of the parts above are measured from there.
    GameObject* slab = TemplatePart(tile, "Base", PrimitiveType::CUBE, {0, -0.06f, 0},
                                    {0.94f, 0.12f, 0.94f}, base);
    // The centre is half the thickness, so either top rests on the slab: the ordinary one ends at
    // 0.04, the final one at 0.12. The lyric's height below depends on these two values.
    GameObject* top = TemplatePart(tile, "Top", PrimitiveType::CUBE, {0, final ? 0.06f : 0.02f, 0},
                                   {0.72f, final ? 0.12f : 0.04f, 0.72f}, bump);
    GameObject* lyric = GameObject::CreateTemplate("Lyric");
    GameObject* front = GameObject::CreateTemplate("Front");
    GameObject* back = GameObject::CreateTemplate("Back");
    GameObject* marker = TemplatePart(tile, "Pusher", PrimitiveType::SPHERE, {0, 0.45f, 0},
                                      {0.25f, 0.25f, 0.25f}, look::kSecondary);
    GameObject* trails = GameObject::CreateTemplate("Trails");
    std::vector<GameObject*> bars;
    for (int i = 0; i < kTrailBars; ++i)
        bars.push_back(TemplatePart(trails, "Trail " + std::to_string(i + 1), PrimitiveType::CUBE,
                                    {-0.3f + 0.2f * float(i), 0.1f, -0.42f}, {0.12f, 0.1f, 0.04f},
                                    look::kSecondary));
    if (final) {
        TemplatePart(tile, "Pole", PrimitiveType::CYLINDER, {0.3f, 0.45f, 0.3f},
                     {0.04f, 0.4f, 0.04f}, look::kInk);
        // The flag spans x 0.03 to 0.29 and so just runs into the pole, whose near side is at
        // 0.28.
        TemplatePart(tile, "Flag", PrimitiveType::CUBE, {0.16f, 0.72f, 0.3f}, {0.26f, 0.16f, 0.02f},
                     look::kPrimary);
    }

    // Components and values
    lyric->transform()->SetParent(tile->transform(), false);
    // This is 0.005 above the top's face (0.12 or 0.04), enough to keep the text from flickering
    // against it. Change it together with the top's thickness.
    lyric->transform()->localPosition = {0, final ? 0.125f : 0.045f, 0};
    // Lying on the top, to be read from the camera behind and above.
    lyric->transform()->SetLocalEulerAngles({90, 0, 0});
    // A darker copy of the line that works as its shadow. Once the lyric lies flat, local +z
    // points down, so 0.002 puts the copy just beneath the front text, while the x and y offsets
    // shift it right and towards the camera.
    back->transform()->SetParent(lyric->transform(), false);
    back->transform()->localPosition = {0.01f, -0.01f, 0.002f};
    front->transform()->SetParent(lyric->transform(), false);
    for (GameObject* o : {back, front}) {
        auto* mesh = o->AddComponent<TextMesh>();
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->alignment = TextAlignment::CENTER;
        mesh->color = o == front ? look::kInk : look::kInkDark;
    }
    auto* display = lyric->AddComponent<LyricDisplay>();
    // Large enough to read at phone size, so the line wraps to a few words a row to stay on
    // the tile.
    display->textSize = 48;
    display->multiplier = 1.4f;
    display->wrapWidth = 8;
    trails->transform()->SetParent(tile->transform(), false);
    auto* trail = trails->AddComponent<Vizualizer>();
    trail->fxMultiplier = 4;
    // Every bar gets a SizeVizual whose node list holds just that bar's own transform, so the bars
    // can move independently of one another. Only y is switched on here.
    for (GameObject* bar : bars) {
        auto* node = bar->AddComponent<SizeVizual>();
        node->y = true;
        node->nodes = {bar->transform()};
    }
    auto* pusherAnim = marker->AddComponent<Animator>();
    pusherAnim->poses.push_back({"Push", Animator::PoseType::BOB, 0.3f, 2, 0.3f});
    auto* pusher = marker->AddComponent<Pusher>();
    auto* pushTile = tile->AddComponent<PushTile>();

    // References
    display->front = front->GetComponent<TextMesh>();
    display->back = back->GetComponent<TextMesh>();
    // The list keeps the order in which the bars were made, so node 0 is the leftmost one.
    for (GameObject* bar : bars)
        trail->nodes.push_back(bar->GetComponent<SizeVizual>());
    pusher->rend = marker->GetComponent<MeshRenderer>();
    pusher->anim = pusherAnim;
    // All that PushTile is given lies beneath the tile's own root, which keeps the template
    // self-contained when the pool is filled from it.
    pushTile->pusher = pusher;
    pushTile->baseRend = slab->GetComponent<MeshRenderer>();
    pushTile->bumpRend = top->GetComponent<MeshRenderer>();
    pushTile->vizTrails = {trail};
    pushTile->lyrics = display;
    return tile;
}

/// The swipe channel: a data asset, made on first use and kept for the run.
SwipeEvent* Swipes() {
    // Each call returns the same address, so the normal and the hard scene share one channel. No
    // component owns it, and it outlives any scene that points to it.
    static SwipeEvent channel;
    return &channel;
}

}  // namespace

// Does nothing unless both references are set. Lyrics and tempo are handed over separately, so a
// song without a lyric spawner still passes on its tempo, and one without a clock its lyrics.
void SongLyricsLink::Awake() {
    MusicRandomizer* chosen = songs.get();
    LyricNode* target = node.get();
    if (!chosen || !target) return;
    if (LyricSpawner* spawner = chosen->lyricSpawner.get()) target->lyrics = spawner->lyrics;
    if (MusicTiming* clock = chosen->timing.get()) target->songTempo = clock->tempo;
}

void BuildPushTiles(const std::string& scene, bool hardMode) {
    const Color lead = hardMode ? look::kSecondary : look::kPrimary;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = lead;
    setup.descriptions = {"one step the wrong way", "the path went on without you",
                          "so close to the flag",   "every tile counts",
                          "the song kept walking",  "one more path?"};
    // Comes before any object is made: the rig supplies the camera, music, lyrics and rules used
    // below, and the lyric link relies on the song's object being older than its own.
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* stage = GameObject::Create("Stage");
    GameObject* floor = CreatePrimitive(PrimitiveType::PLANE, "Stage Floor");
    GameObject* cube = GameObject::Create("Player Cube");
    GameObject* cubeBody = CreatePrimitive(PrimitiveType::CUBE, "Body");
    GameObject* cubeFace = CreatePrimitive(PrimitiveType::CUBE, "Face");
    GameObject* tiles = GameObject::Create("Tiles");
    GameObject* tileTemplate =
        TileTemplate("Tile", false, Color::Rgb255(72, 60, 150), Color::Rgb255(104, 90, 190));
    GameObject* finalTemplate =
        TileTemplate("Final Tile", true, Color::Rgb255(120, 90, 40), look::kAccent);
    GameObject* swipes = GameObject::Create("Swipe Input");
    GameObject* grid = GameObject::Create("Tile Grid");
    GameObject* lyricNode = GameObject::Create("Tile Lyrics");
    AddGameScreen(rig);
    GameObject* counterCaption =
        look::Box(rig.screen, "Tiles Caption", {1, 0}, {200, 34}, {-110, 186});
    GameObject* counter = look::Box(rig.screen, "Tile Counter", {1, 0}, {200, 70}, {-110, 136});
    GameObject* hint = look::Box(rig.screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    // Components and values
    auto* camera = rig.camera->transform();
    // Steep enough that a tile straight ahead shows beyond the cube rather than behind it.
    camera->localPosition = {0, 6.2f, -3.4f};
    // From 6.2 up, a pitch of 58 degrees meets the ground about 3.9 ahead of the camera (6.2 / tan
    // 58). With the camera 3.4 behind, the view centres roughly 0.5 beyond the cube's start.
    camera->SetEulerAngles({58, 0, 0});
    auto* tracking = rig.camera->gameObject()->AddComponent<CameraTracking>();
    tracking->trackingOn = true;
    tracking->smoothSpeed = 0.06f;
    // The song's line and the equalizer stay in view ahead of the cube wherever the path goes.
    auto* follow = stage->AddComponent<FollowObject>();
    follow->lockY = true;
    rig.lyrics->transform()->SetParent(stage->transform(), false);
    rig.lyrics->transform()->localPosition = {0, 0.3f, -1.8f};
    rig.equalizer->transform()->SetParent(stage->transform(), false);
    rig.equalizer->transform()->localPosition = {0, 0, -2.2f};
    rig.equalizer->transform()->localScale = {0.2f, 0.3f, 0.2f};

    // As a child of the stage the floor travels with the cube, so the path can't run off its edge.
    // Its y of -0.13 is 0.01 below the underside of a tile at height 0, which keeps the two
    // surfaces apart.
    floor->transform()->SetParent(stage->transform(), false);
    floor->transform()->localPosition = {0, -0.13f, 0};
    floor->transform()->localScale = {4, 1, 4};
    auto* floorLook = floor->GetComponent<MeshRenderer>();
    floorLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(34, 26, 80), Color::Rgb255(44, 34, 98));
    floorLook->material.mainTextureScale = {20, 20};

    // The body is 0.56 high, so its underside starts at 0.06, just clear of an ordinary tile's top
    // at 0.04.
    cube->transform()->localPosition = {0, 0.34f, 0};
    cube->AddComponent<PushCube>();
    cubeBody->transform()->SetParent(cube->transform(), false);
    cubeBody->transform()->localScale = {0.56f, 0.56f, 0.56f};
    cubeBody->GetComponent<MeshRenderer>()->material.color = lead;
    cubeFace->transform()->SetParent(cube->transform(), false);
    // The body's upper face is at 0.28; a plate 0.02 thick centred at 0.29 lies exactly on it.
    cubeFace->transform()->localPosition = {0, 0.29f, 0};
    cubeFace->transform()->localScale = {0.3f, 0.02f, 0.3f};
    cubeFace->GetComponent<MeshRenderer>()->material.color = look::kInk;

    auto* pools = tiles->AddComponent<ObjectPooler>();
    // The tag "tile" must stay equal to the grid's item set below, or the grid would ask for a
    // pool that isn't there. The final tile's tag comes from the grid's own constant, so those two
    // can't drift apart.
    pools->allPools = {{"tile", tileTemplate, kPoolSize},
                       {PushTileGrid::finalTileTag, finalTemplate, 2}};

    auto* input = swipes->AddComponent<SwipeInput>();
    // Keep the link ahead of the LyricNode on this object: it has to hand over the lyrics and
    // tempo before the node begins its walk.
    auto* link = lyricNode->AddComponent<SongLyricsLink>();
    auto* lines = lyricNode->AddComponent<LyricNode>();
    lines->SetLoop(true);
    auto* pushGrid = grid->AddComponent<PushTileGrid>();
    pushGrid->item = "tile";
    auto* listener = grid->AddComponent<GameEventListener>();

    look::Label(counterCaption, "TILES", 24, look::kInkSoft);
    auto* tileCounter = counter->AddComponent<TileCounter>();
    Text* counterText = look::Label(counter, "0/3", 56, look::kAccent);
    // Keeps a longer count on one line instead of breaking it inside the 200 wide box.
    counterText->wrap = false;
    look::Label(hint, "Swipe (or press an arrow) toward the next tile", 24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    tracking->target = cube;
    follow->target = cube->transform();
    // Input, listener and grid must all get this same channel; with a different one in any of
    // them, swipes would not reach the grid.
    SwipeEvent* channel = Swipes();
    input->swipeEvent = channel;
    // The link gives up silently if either of its two references is missing when it wakes, and the
    // tiles would then lack the song's lyrics and tempo.
    link->songs = rig.music->GetComponent<MusicRandomizer>();
    link->node = lines;
    pushGrid->pooler = pools;
    pushGrid->gm = rig.rules;
    // Hard mode: each path's countdown is half the mode's limit (over the speed factor, as
    // every path's is), so the long paths of a fast game outrun even quick swipes.
    if (hardMode) rig.game->AddComponent<LimitFollowsSpeed>()->share = 0.5f;
    pushGrid->playerCube = cube->GetComponent<PushCube>();
    pushGrid->swipe = channel;
    pushGrid->lyrics = lines;
    pushGrid->musicObject = rig.music;
    listener->Event = channel;
    // The last leg of a swipe's path: the channel's event makes the listener call NextTile on the
    // grid.
    listener->Response.AddListener(pushGrid, &PushTileGrid::NextTile);
    // The counter needs both ends, the grid it follows and the label it writes to; "0/3" is just
    // the label's starting text.
    tileCounter->grid = pushGrid;
    tileCounter->tm = counterText;
}

}  // namespace content
