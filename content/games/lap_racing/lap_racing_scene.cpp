#include <fmt/format.h>

#include <cmath>
#include <string>

#include "content/games/lap_racing/lane_knob.h"
#include "content/games/lap_racing/lap_racing.h"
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

constexpr float kInner = 5;
constexpr float kOuter = 10;
constexpr float kTau = 6.2831855f;
constexpr int kKerbBlocks = 56;
constexpr int kDashes = 36;

const Color kAsphalt = Color::Rgb255(48, 44, 78);
const Color kIsland = Color::Rgb255(70, 48, 128);
const Color kGround = Color::Rgb255(30, 24, 70);
const Color kDash = Color::Rgb255(220, 214, 255, 200);

/// A block on the circle of radius `r` at angle `theta`, turned along the track.
GameObject* OnCircle(GameObject* parent, const std::string& name, float r, float theta, float y,
                     Vector3 scale, Color color) {
    GameObject* o = track::Piece(parent, name, PrimitiveType::CUBE,
                                 {r * std::cos(theta), y, r * std::sin(theta)}, scale, color);
    o->transform()->SetRotation(Quaternion::LookRotation({-std::sin(theta), 0, std::cos(theta)}));
    return o;
}

}  // namespace

void BuildLapRacing(const std::string& scene, bool hardMode) {
    const Color carColor = hardMode ? look::kSecondary : look::kPrimary;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = carColor;
    setup.showLives = true;
    setup.pauseText = "The cars wait at their places.";
    setup.descriptions = {"the shadows caught up this time", "one more lap?",
                          "the boost was just out of reach", "the chorus deserved a faster lap",
                          "so close to the record",          "the track will be here"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* ground = CreatePrimitive(PrimitiveType::PLANE, "Ground");
    GameObject* trackRoot = GameObject::Create("Track");
    GameObject* surface = track::Piece(trackRoot, "Surface", PrimitiveType::CYLINDER, {0, 0, 0},
                                       {2 * kOuter + 0.6f, 0.01f, 2 * kOuter + 0.6f}, kAsphalt);
    GameObject* island = track::Piece(trackRoot, "Island", PrimitiveType::CYLINDER, {0, 0.015f, 0},
                                      {2 * kInner - 0.4f, 0.01f, 2 * kInner - 0.4f}, kIsland);
    for (int i = 0; i < kKerbBlocks; ++i) {
        const float theta = kTau * float(i) / float(kKerbBlocks);
        const Color c = i % 2 == 0 ? look::kWarning : look::kInk;
        OnCircle(trackRoot, "Outer Kerb", kOuter + 0.15f, theta, 0.05f, {0.3f, 0.1f, 1.05f}, c);
        OnCircle(trackRoot, "Inner Kerb", kInner - 0.15f, theta + 0.05f, 0.05f, {0.3f, 0.1f, 0.52f},
                 c);
    }
    for (int lane = 1; lane <= 2; ++lane) {
        const float r = kInner + (kOuter - kInner) * float(lane) / 3;
        for (int i = 0; i < kDashes; ++i)
            OnCircle(trackRoot, "Lane Mark", r, kTau * (float(i) + 0.5f) / float(kDashes), 0.03f,
                     {0.12f, 0.02f, 0.5f}, kDash);
    }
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
                 carColor);
    GameObject* bannerText = GameObject::Create("Banner Text");
    GameObject* spawner = GameObject::Create("Boost Spawner");
    GameObject* spawnTimer = GameObject::Create("Boost Timer");
    GameObject* pools = GameObject::Create("Pools");

    GameObject* shadowTemplate = GameObject::CreateTemplate("Shadow Car");
    GameObject* shadowBody =
        track::CarModel(shadowTemplate, {0.75f, 0.8f, 1, 0.3f}, {0.75f, 0.8f, 1, 0.2f});
    GameObject* tileTemplate = GameObject::CreateTemplate("Boost Tile");
    GameObject* lyricTemplate = GameObject::CreateTemplate("Lyric");
    GameObject* lyricBack = GameObject::CreateTemplate("Back");
    GameObject* lyricFront = GameObject::CreateTemplate("Front");

    GameObject* car = GameObject::Create("Player Car");
    track::CarModel(car, carColor, look::kInk);
    GameObject* marker = GameObject::Create("Middle Lane Marker");
    GameObject* dragObject = GameObject::Create("Drag");
    GameObject* lives = GameObject::Create("Race Lives");

    AddGameScreen(rig);
    GameObject* screen = rig.screen;
    GameObject* speedBack = look::Box(screen, "Speed Back", {0.5f, 0}, {670, 30}, {0, 250});
    GameObject* speedFill = look::Box(screen, "Speed Fill", {0.5f, 0}, {660, 20}, {0, 250});
    GameObject* speedLabel = look::Box(screen, "Speed", {0.5f, 0}, {670, 40}, {0, 292});
    GameObject* strip = look::Box(screen, "Lane Strip", {0.5f, 0}, {670, 110}, {0, 150});
    GameObject* inner = look::Node(strip, "Inner", {0, 0}, {0.5f, 1}, {24, 0}, {0, 0});
    GameObject* outer = look::Node(strip, "Outer", {0.5f, 0}, {1, 1}, {0, 0}, {-24, 0});
    GameObject* knob = look::Node(strip, "Knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {-40, -40}, {40, 40});
    GameObject* hint = look::Box(screen, "Hint", {0.5f, 0}, {700, 40}, {0, 60});

    // Components and values
    ground->transform()->localPosition = {0, -0.05f, 0};
    ground->transform()->localScale = {12, 1, 12};
    ground->GetComponent<MeshRenderer>()->material.color = kGround;
    surface->GetComponent<MeshRenderer>()->material.lit = false;
    island->GetComponent<MeshRenderer>()->material.lit = false;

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

    // Half-way round, a line of boost spots across the track.
    spawner->transform()->localPosition = {-(kInner + kOuter) / 2, 0.06f, 0};
    auto* spawnVolume = spawner->AddComponent<BoxCollider>();
    spawnVolume->isTrigger = true;
    spawnVolume->size = {kOuter - kInner + 1, 3, 4};
    auto* boosts = spawner->AddComponent<BoostSpawner>();
    boosts->item = "boost";
    boosts->radius = kOuter - kInner - 1.2f;
    boosts->zSpawner = false;
    auto* timer = spawnTimer->AddComponent<Timer>();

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

    tileTemplate->tag = "Boost";
    tileTemplate->transform()->localScale = {1.5f, 0.06f, 1.5f};
    tileTemplate->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(PrimitiveType::CUBE);
    auto* tileTrigger = tileTemplate->AddComponent<BoxCollider>();
    tileTrigger->isTrigger = true;
    tileTrigger->size = {1, 15, 1};
    auto* tile = tileTemplate->AddComponent<BoostTile>();
    tile->activeClr = look::kAccent;
    tile->inactiveClr = Color::Rgb255(90, 80, 60);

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

    auto* pooler = pools->AddComponent<ObjectPooler>();
    pooler->allPools = {
        {"shadow", shadowTemplate, 6}, {"boost", tileTemplate, 2}, {"lyric", lyricTemplate, 6}};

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

    // The camera circles outside the track, high enough to see the lanes ahead.
    GameObject* cameraObject = rig.camera->gameObject();
    cameraObject->transform()->localPosition = {19, 8, 0};
    cameraObject->transform()->LookAt(Vector3{(kInner + kOuter) / 2, 0, 0});
    auto* follow = cameraObject->AddComponent<CameraTrackingCircle>();
    follow->mode = CameraTrackingCircle::TrackingMode::CIRCLE;
    follow->radius = 19;
    follow->smoothSpeed = 0.08f;
    // The song's line rides with the camera, and the equalizer stands on the island.
    if (GameObject* groundLyrics = GameObject::Find("Ground Lyrics")) {
        groundLyrics->transform()->SetParent(cameraObject->transform(), false);
        groundLyrics->transform()->localPosition = {0, 2.6f, 9};
        groundLyrics->transform()->localRotation = Quaternion::identity();
    }
    if (GameObject* equalizer = GameObject::Find("Equalizer")) {
        equalizer->transform()->localPosition = {0, 0, -7.5f};
        equalizer->transform()->localScale = {0.25f, 0.6f, 0.25f};
    }

    // The lane follows the finger across the screen: the rectangle spans the view's width
    // at the car.
    auto* drag = dragObject->AddComponent<CenterDrag>();
    drag->drag = CenterDrag::DragType::SCREEN;
    drag->worldMinX = (kInner + kOuter) / 2;
    drag->worldMaxX = (kInner + kOuter) / 2;
    drag->worldMinZ = -3.4f;
    drag->worldMaxZ = 3.4f;
    auto* raceLives = lives->AddComponent<RaceLives>();

    look::Card(speedBack, {670, 30}, 15, look::kCard);
    Image* speedImage = look::Card(speedFill, {660, 20}, 10, look::kAccent);
    speedImage->type = Image::Type::FILLED;
    speedImage->fillMethod = Image::FillMethod::HORIZONTAL;
    auto* speedUi = speedFill->AddComponent<SpeedPercentUI>();
    speedUi->highColor = look::kAccent;
    speedUi->lowColor = look::kWarning;
    Text* speedText = look::Label(speedLabel, "Speed 100%", 28, look::kInk);
    look::Card(strip, {670, 110}, 40, look::kCard);
    look::Label(inner, "INNER", 26, look::kInkSoft, TextAnchor::MIDDLE_LEFT);
    look::Label(outer, "OUTER", 26, look::kInkSoft, TextAnchor::MIDDLE_RIGHT);
    look::Fill(knob, carColor)->sprite = look::Disc();
    auto* laneKnob = strip->AddComponent<LaneKnob>();
    look::Label(hint, "Drag left and right to change lanes", 24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    line->pooler = pooler;
    line->player = player;
    boosts->pooler = pooler;
    boosts->spawnTimer = timer;
    boosts->gm = rig.rules;
    if (GameObject* lyricsObject = GameObject::Find("Lyrics")) {
        if (auto* lyricSpawner = lyricsObject->GetComponent<LyricSpawner>()) {
            lyricSpawner->pooler = pooler;
            boosts->lyrics = lyricSpawner;
        }
    }
    shadow->rend = shadowBody->GetComponent<MeshRenderer>();
    shadow->anim = shadowTemplate->GetComponent<Animator>();
    lyricDisplay->front = lyricFront->GetComponent<TextMesh>();
    lyricDisplay->back = lyricBack->GetComponent<TextMesh>();
    rise->player = cameraObject->transform();
    player->anim = carAnim;
    player->virtualPlayer = marker->transform();
    follow->target = marker;
    raceLives->gm = rig.rules;
    raceLives->car = player;
    speedUi->imgs = {speedImage};
    speedUi->txt = speedText;
    laneKnob->car = player;
    laneKnob->knob = knob->GetComponent<RectTransform>();
    // Rewards: a lap gives back half the limit, a boost a second (in hard mode a quarter of the
    // limit and nothing); the take also lets a lyric rise from the tile.
    PlayReward* lapReward = rig.AddReward(PlayReward::Gift::FRACTION_OF_LIMIT);
    lapReward->divisor = hardMode ? 4 : 2;
    line->onPlayerEntry.AddListener(lapReward, &PlayReward::Give);
    PlayReward* boostReward = rig.AddReward(PlayReward::Gift::SECONDS);
    boostReward->seconds = hardMode ? 0 : 1;  // in hard mode only the laps give time
    tile->onTaken.AddListener(boostReward, &PlayReward::Give);
    tile->onTaken.AddListener(tile, &BoostTile::SpawnLyrics);
    rig.gate->gameInput = {drag};
}

}  // namespace content
