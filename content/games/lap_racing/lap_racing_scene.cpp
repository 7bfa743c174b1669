#include <fmt/format.h>

#include <string>

#include "content/games/lap_racing/lane_knob.h"
#include "content/games/lap_racing/lap_racing.h"
#include "content/games/lap_racing/ring_track.h"
#include "content/games/lap_racing/track_parts.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/play_gate.h"
#include "game/games/lap_racing/boost_spawner.h"
#include "game/games/lap_racing/boost_tile.h"
#include "game/games/lap_racing/finish_line.h"
#include "game/games/lap_racing/player_car_controller.h"
#include "game/games/lap_racing/race_lives.h"
#include "game/games/lap_racing/shadow_car_controller.h"
#include "game/games/lap_racing/speed_percent_ui.h"
#include "game/games/shared/center_drag.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_particle.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/services/camera_tracking_circle.h"
#include "game/services/object_pooler.h"
#include "game/services/timer.h"

namespace content {
namespace {

using ring_track::kInner;
using ring_track::kOuter;

GameSceneSetup LapRacingSetup(const std::string& scene, bool hardMode, Color carColor) {
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = carColor;
    setup.showLives = true;
    setup.pauseText = "The cars wait at their places.";
    setup.descriptions = {"the shadows caught up this time", "one more lap?",
                          "the boost was just out of reach", "the chorus deserved a faster lap",
                          "so close to the record",          "the track will be here"};
    return setup;
}

/// The chequered line with its posts and banner, a trigger that counts the laps and starts a
/// shadow car behind the player's.
FinishLine* BuildFinishLine(Color bannerColor) {
    // Objects
    GameObject* finish = GameObject::Create("Finish Line");
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 10; ++i) {
            const bool light = (row + i) % 2 == 0;
            track::Piece(finish, "Check", PrimitiveType::CUBE,
                         {-2.25f + 0.5f * float(i), -0.47f, row == 0 ? -0.25f : 0.25f},
                         {0.5f, 0.02f, 0.5f}, light ? look::kInk : look::kInkDark);
        }
    track::Piece(finish, "Left Post", PrimitiveType::CUBE, {-2.8f, 0.9f, 0}, {0.2f, 2.8f, 0.2f},
                 look::kInkSoft);
    track::Piece(finish, "Right Post", PrimitiveType::CUBE, {2.8f, 0.9f, 0}, {0.2f, 2.8f, 0.2f},
                 look::kInkSoft);
    track::Piece(finish, "Banner", PrimitiveType::CUBE, {0, 2.3f, 0}, {5.8f, 0.6f, 0.12f},
                 bannerColor);
    GameObject* bannerText = GameObject::Create("Banner Text");

    // Components and values
    // Across the track at angle 0, deep enough along it that the car has fully left the
    // line, with room to spare, before a shadow starts behind it at the line's middle: half of
    // it (2.2) and the car's half length (0.8) leave 1.4 between the two cars.
    finish->transform()->localPosition = {(kInner + kOuter) / 2, 0.5f, 0};
    finish->transform()->SetEulerAngles({0, 0, 0});
    auto* finishTrigger = finish->AddComponent<BoxCollider>();
    finishTrigger->isTrigger = true;
    finishTrigger->size = {kOuter - kInner + 0.6f, 2, 4.4f};
    auto* line = finish->AddComponent<FinishLine>();
    line->item = "shadow";
    bannerText->transform()->SetParent(finish->transform(), false);
    bannerText->transform()->localPosition = {0, 2.3f, 0.1f};
    bannerText->transform()->SetLocalEulerAngles({0, -90, 0});
    auto* bannerMesh = bannerText->AddComponent<TextMesh>();
    bannerMesh->text = "FINISH";
    bannerMesh->fontSize = 48;
    bannerMesh->characterSize = 0.08f;
    bannerMesh->anchor = TextAnchor::MIDDLE_CENTER;
    bannerMesh->alignment = TextAlignment::CENTER;
    bannerMesh->color = look::kInk;
    return line;
}

/// Half-way round, a line of boost spots across the track, laid when the car passes.
BoostSpawner* BuildBoostSpawner(GameManager* rules) {
    GameObject* spawner = GameObject::Create("Boost Spawner");
    GameObject* spawnTimer = GameObject::Create("Boost Timer");
    spawner->transform()->localPosition = {-(kInner + kOuter) / 2, 0.06f, 0};
    auto* spawnVolume = spawner->AddComponent<BoxCollider>();
    spawnVolume->isTrigger = true;
    spawnVolume->size = {kOuter - kInner + 1, 3, 4};
    auto* boosts = spawner->AddComponent<BoostSpawner>();
    boosts->item = "boost";
    boosts->radius = kOuter - kInner - 1.2f;
    boosts->zSpawner = false;
    auto* timer = spawnTimer->AddComponent<Timer>();
    boosts->spawnTimer = timer;
    boosts->gm = rules;
    return boosts;
}

/// A see-through car that drives the player's last lap again; touching one costs a life.
GameObject* ShadowCarTemplate(bool hardMode) {
    GameObject* shadowTemplate = GameObject::CreateTemplate("Shadow Car");
    GameObject* shadowBody =
        track::CarModel(shadowTemplate, {0.75f, 0.8f, 1, 0.3f}, {0.75f, 0.8f, 1, 0.2f});
    shadowTemplate->tag = "Shadow";
    auto* shadowBodyRb = shadowTemplate->AddComponent<Rigidbody>();
    shadowBodyRb->isKinematic = true;
    shadowBodyRb->useGravity = false;
    auto* shadowCol = shadowTemplate->AddComponent<BoxCollider>();
    shadowCol->size = {0.9f, 0.8f, 1.6f};
    shadowCol->center = {0, 0.4f, 0};
    shadowTemplate->AddComponent<Animator>();
    auto* shadow = shadowTemplate->AddComponent<ShadowCarController>();
    shadow->minFade = 0.3f;
    shadow->maxFade = 0.6f;
    shadow->lapThreshold = hardMode ? 6 : 4;
    shadow->rend = shadowBody->GetComponent<MeshRenderer>();
    shadow->anim = shadowTemplate->GetComponent<Animator>();
    return shadowTemplate;
}

BoostTile* BoostTileTemplate() {
    GameObject* tileTemplate = GameObject::CreateTemplate("Boost Tile");
    tileTemplate->tag = "Boost";
    tileTemplate->transform()->localScale = {1.5f, 0.06f, 1.5f};
    tileTemplate->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(PrimitiveType::CUBE);
    auto* tileTrigger = tileTemplate->AddComponent<BoxCollider>();
    tileTrigger->isTrigger = true;
    tileTrigger->size = {1, 15, 1};
    auto* tile = tileTemplate->AddComponent<BoostTile>();
    tile->activeClr = look::kAccent;
    tile->inactiveClr = Color::Rgb255(90, 80, 60);
    return tile;
}

/// A lyric that rises from a taken boost tile, turned to the camera.
GameObject* LyricTemplate(Transform* camera) {
    GameObject* lyricTemplate = GameObject::CreateTemplate("Lyric");
    GameObject* lyricBack = GameObject::CreateTemplate("Back");
    GameObject* lyricFront = GameObject::CreateTemplate("Front");
    lyricBack->transform()->SetParent(lyricTemplate->transform(), false);
    lyricBack->transform()->localPosition = {0.025f, -0.03f, 0.01f};
    lyricFront->transform()->SetParent(lyricTemplate->transform(), false);
    for (GameObject* o : {lyricBack, lyricFront}) {
        auto* mesh = o->AddComponent<TextMesh>();
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->alignment = TextAlignment::CENTER;
        mesh->color = o == lyricFront ? look::kAccent : look::kInkDark;
    }
    auto* lyricDisplay = lyricTemplate->AddComponent<LyricDisplay>();
    lyricDisplay->textSize = 40;
    lyricDisplay->multiplier = 1.4f;
    auto* rise = lyricTemplate->AddComponent<LyricParticle>();
    rise->speed = 1.5f;
    lyricDisplay->front = lyricFront->GetComponent<TextMesh>();
    lyricDisplay->back = lyricBack->GetComponent<TextMesh>();
    rise->player = camera;
    return lyricTemplate;
}

struct Pools {
    ObjectPooler* pooler = nullptr;
    /// The boost tile template, whose take the rewards hear.
    BoostTile* tile = nullptr;
};

/// The shadow cars, boost tiles and rising lyrics, made ahead from their templates.
Pools BuildPools(bool hardMode, Transform* camera) {
    GameObject* pools = GameObject::Create("Pools");
    GameObject* shadowTemplate = ShadowCarTemplate(hardMode);
    BoostTile* tile = BoostTileTemplate();
    GameObject* lyricTemplate = LyricTemplate(camera);
    auto* pooler = pools->AddComponent<ObjectPooler>();
    pooler->allPools = {{"shadow", shadowTemplate, 6},
                        {"boost", tile->gameObject(), 2},
                        {"lyric", lyricTemplate, 6}};
    return {pooler, tile};
}

struct PlayerCar {
    PlayerCarController* player = nullptr;
    /// Where the car would be in the middle lane: the camera follows it, not the car.
    GameObject* marker = nullptr;
};

PlayerCar BuildPlayerCar(Color carColor, bool hardMode) {
    GameObject* car = GameObject::Create("Player Car");
    track::CarModel(car, carColor, look::kInk);
    GameObject* marker = GameObject::Create("Middle Lane Marker");
    car->tag = "Player";
    car->transform()->localPosition = {(kInner + kOuter) / 2, 0, 0};
    auto* carBody = car->AddComponent<Rigidbody>();
    carBody->isKinematic = true;
    carBody->useGravity = false;
    auto* carCol = car->AddComponent<BoxCollider>();
    carCol->size = {0.9f, 0.8f, 1.6f};
    carCol->center = {0, 0.4f, 0};
    auto* carAnim = car->AddComponent<Animator>();
    auto* player = car->AddComponent<PlayerCarController>();
    player->friction = hardMode ? 4.5f : 3.0f;
    marker->transform()->localPosition = {(kInner + kOuter) / 2, 0, 0};
    player->anim = carAnim;
    player->virtualPlayer = marker->transform();
    return {player, marker};
}

/// The lane follows the finger across the screen: the rectangle spans the view's width at the
/// car.
CenterDrag* BuildLaneDrag() {
    GameObject* dragObject = GameObject::Create("Drag");
    auto* drag = dragObject->AddComponent<CenterDrag>();
    drag->drag = CenterDrag::DragType::SCREEN;
    drag->worldMinX = (kInner + kOuter) / 2;
    drag->worldMaxX = (kInner + kOuter) / 2;
    drag->worldMinZ = -3.4f;
    drag->worldMaxZ = 3.4f;
    return drag;
}

void BuildRaceLives(GameManager* rules, PlayerCarController* player) {
    GameObject* lives = GameObject::Create("Race Lives");
    auto* raceLives = lives->AddComponent<RaceLives>();
    raceLives->gm = rules;
    raceLives->car = player;
}

/// The camera circles outside the track, high enough to see the lanes ahead; the song's line
/// rides with it, and the equalizer stands on the island.
void CircleTheTrack(Camera* camera, GameObject* marker) {
    GameObject* cameraObject = camera->gameObject();
    cameraObject->transform()->localPosition = {19, 8, 0};
    cameraObject->transform()->LookAt(Vector3{(kInner + kOuter) / 2, 0, 0});
    auto* follow = cameraObject->AddComponent<CameraTrackingCircle>();
    follow->mode = CameraTrackingCircle::TrackingMode::CIRCLE;
    follow->radius = 19;
    follow->smoothSpeed = 0.08f;
    follow->target = marker;
    if (GameObject* groundLyrics = GameObject::Find("Ground Lyrics")) {
        groundLyrics->transform()->SetParent(cameraObject->transform(), false);
        groundLyrics->transform()->localPosition = {0, 2.6f, 9};
        groundLyrics->transform()->localRotation = Quaternion::identity();
    }
    if (GameObject* equalizer = GameObject::Find("Equalizer")) {
        equalizer->transform()->localPosition = {0, 0, -7.5f};
        equalizer->transform()->localScale = {0.25f, 0.6f, 0.25f};
    }
}

/// The car's speed as a bar and in percent, above the lane strip.
void BuildSpeedMeter(GameObject* screen) {
    // Objects
    GameObject* speedBack = look::Box(screen, "Speed Back", {0.5f, 0}, {670, 30}, {0, 250});
    GameObject* speedFill = look::Box(screen, "Speed Fill", {0.5f, 0}, {660, 20}, {0, 250});
    GameObject* speedLabel = look::Box(screen, "Speed", {0.5f, 0}, {670, 40}, {0, 292});

    // Components and values
    look::Card(speedBack, {670, 30}, 15, look::kCard);
    Image* speedImage = look::Card(speedFill, {660, 20}, 10, look::kAccent);
    speedImage->type = Image::Type::FILLED;
    speedImage->fillMethod = Image::FillMethod::HORIZONTAL;
    auto* speedUi = speedFill->AddComponent<SpeedPercentUI>();
    speedUi->highColor = look::kAccent;
    speedUi->lowColor = look::kWarning;
    Text* speedText = look::Label(speedLabel, "Speed 100%", 28, look::kInk);

    // References
    speedUi->imgs = {speedImage};
    speedUi->txt = speedText;
}

/// The strip the finger drags along, inner lane to outer, with a knob at the car's lane, and
/// the hint under it.
void BuildLaneStrip(GameObject* screen, Color carColor, PlayerCarController* player) {
    // Objects
    GameObject* strip = look::Box(screen, "Lane Strip", {0.5f, 0}, {670, 110}, {0, 150});
    GameObject* inner = look::Node(strip, "Inner", {0, 0}, {0.5f, 1}, {24, 0}, {0, 0});
    GameObject* outer = look::Node(strip, "Outer", {0.5f, 0}, {1, 1}, {0, 0}, {-24, 0});
    GameObject* knob = look::Node(strip, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, -40}, {40, 40});
    GameObject* hint = look::Box(screen, "Hint", {0.5f, 0}, {700, 40}, {0, 60});

    // Components and values
    look::Card(strip, {670, 110}, 40, look::kCard);
    look::Label(inner, "INNER", 26, look::kInkSoft, TextAnchor::MIDDLE_LEFT);
    look::Label(outer, "OUTER", 26, look::kInkSoft, TextAnchor::MIDDLE_RIGHT);
    look::Fill(knob, carColor)->sprite = look::Disc();
    auto* laneKnob = strip->AddComponent<LaneKnob>();
    look::Label(hint, "Drag left and right to change lanes", 24, look::kInkSoft);

    // References
    laneKnob->car = player;
    laneKnob->knob = knob->GetComponent<RectTransform>();
}

}  // namespace

void BuildLapRacing(const std::string& scene, bool hardMode) {
    const Color carColor = hardMode ? look::kSecondary : look::kPrimary;
    GameScene rig = BeginGameScene(LapRacingSetup(scene, hardMode, carColor));

    // The world
    ring_track::Build();
    FinishLine* line = BuildFinishLine(carColor);
    BoostSpawner* boosts = BuildBoostSpawner(rig.rules);
    const Pools pools = BuildPools(hardMode, rig.camera->transform());
    const PlayerCar car = BuildPlayerCar(carColor, hardMode);
    CenterDrag* drag = BuildLaneDrag();
    BuildRaceLives(rig.rules, car.player);
    CircleTheTrack(rig.camera, car.marker);

    // The screen
    AddGameScreen(rig);
    BuildSpeedMeter(rig.screen);
    BuildLaneStrip(rig.screen, carColor, car.player);
    FinishGameScene(rig);

    // References
    line->pooler = pools.pooler;
    line->player = car.player;
    boosts->pooler = pools.pooler;
    if (GameObject* lyricsObject = GameObject::Find("Lyrics")) {
        if (auto* lyricSpawner = lyricsObject->GetComponent<LyricSpawner>()) {
            lyricSpawner->pooler = pools.pooler;
            boosts->lyrics = lyricSpawner;
        }
    }
    // Rewards: a lap gives back half the limit, a boost a second (in hard mode a quarter of the
    // limit and nothing); the take also lets a lyric rise from the tile.
    PlayReward* lapReward = rig.AddReward(PlayReward::Gift::FRACTION_OF_LIMIT);
    lapReward->divisor = hardMode ? 4 : 2;
    line->onPlayerEntry.AddListener(lapReward, &PlayReward::Give);
    PlayReward* boostReward = rig.AddReward(PlayReward::Gift::SECONDS);
    boostReward->seconds = hardMode ? 0 : 1;  // in hard mode only the laps give time
    pools.tile->onTaken.AddListener(boostReward, &PlayReward::Give);
    pools.tile->onTaken.AddListener(pools.tile, &BoostTile::SpawnLyrics);
    rig.gate->gameInput = {drag};
}

}  // namespace content
