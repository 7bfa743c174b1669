#include "content/games/pillars/pillars.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "game/core/game_manager.h"
#include "game/core/play_gate.h"
#include "game/games/pillars/pillar_move.h"
#include "game/games/pillars/pillar_spawner.h"
#include "game/games/pillars/score_pillar_reward.h"
#include "game/games/shared/bar_reward.h"
#include "game/games/shared/center_drag.h"
#include "game/games/shared/soul_controller.h"
#include "game/music/music_timing.h"
#include "game/services/object_pooler.h"

namespace content {
namespace {

// Where rows start and where they leave the stage (just in front of the camera).
constexpr float kSpawnZ = 26;
constexpr float kEndZ = -7;
// Pillars are 7 tall, centred on the soul's flying height; with lanes one unit apart two
// neighbours leave no room for the soul between them.
constexpr float kPillarWidth = 0.55f;

GameObject* Part(GameObject* parent, PrimitiveType type, const char* name, Vector3 position,
                 Vector3 scale, Color color, bool lit = true) {
    GameObject* o = CreatePrimitive(type, name);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->localPosition = position;
    o->transform()->localScale = scale;
    auto* look = o->GetComponent<MeshRenderer>();
    look->material.color = color;
    look->material.lit = lit;
    return o;
}

void AddKinematicBody(GameObject* o) {
    auto* body = o->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
}

void AddPillarMove(GameObject* o, float yPos) {
    auto* move = o->AddComponent<PillarMove>();
    move->zBounds = kEndZ;
    move->yPos = yPos;
}

}  // namespace

void BuildPillars(const std::string& scene, bool hardMode) {
    const Color lead = hardMode ? look::kSecondary : look::kPrimary;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = lead;
    setup.showLives = true;
    // A hit on a pillar is the player's mistake: every row dodged refills the countdown.
    setup.endOnLastLife = true;
    setup.pauseText = "The pillars wait for you; the beat does not.";
    setup.descriptions = {"the beat kept going without you", "one pillar too many",
                          "so close to the next row",        "the song is still playing",
                          "dodge to the bar line",           "one more row?"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* floor = CreatePrimitive(PrimitiveType::PLANE, "Stage Floor");
    GameObject* runway = CreatePrimitive(PrimitiveType::CUBE, "Runway");
    GameObject* soul = CreatePrimitive(PrimitiveType::SPHERE, "Soul");
    GameObject* pools = GameObject::Create("Pools");
    GameObject* spawnerObject = GameObject::Create("Pillar Spawner");
    GameObject* pillar = GameObject::CreateTemplate("Pillar");
    GameObject* scorePillar = GameObject::CreateTemplate("Score Pillar");
    GameObject* drag = GameObject::Create("Drag");
    GameObject* title = GameObject::Create("Title");
    AddGameScreen(rig);
    GameObject* hint = look::Box(rig.screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    // Components and values
    // Behind and above the soul, looking down the lanes at the coming rows.
    rig.camera->transform()->localPosition = {0, 6.5f, -9.5f};
    rig.camera->transform()->SetEulerAngles({15, 0, 0});

    floor->transform()->localPosition = {0, 0, 20};
    floor->transform()->localScale = {8, 1, 8};
    auto* floorLook = floor->GetComponent<MeshRenderer>();
    floorLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(40, 30, 92), Color::Rgb255(52, 40, 112));
    floorLook->material.mainTextureScale = {40, 40};
    runway->transform()->localPosition = {0, 0.01f, 10};
    runway->transform()->localScale = {7.2f, 0.02f, 40};
    auto* runwayLook = runway->GetComponent<MeshRenderer>();
    runwayLook->material.color = Color::Rgb255(30, 22, 72);
    runwayLook->material.lit = false;
    for (int lane = -3; lane <= 3; ++lane)
        Part(runway, PrimitiveType::CUBE, "Lane", {float(lane) / 7.2f, 0.6f, 0},
             {0.06f / 7.2f, 1, 1}, Color::Rgb255(84, 72, 158), false);

    soul->tag = "Player";
    soul->transform()->localPosition = {0, SoulController::kHeight, -2};
    soul->transform()->localScale = {0.5f, 0.5f, 0.5f};
    soul->GetComponent<MeshRenderer>()->material.color = look::kInk;
    Part(soul, PrimitiveType::SPHERE, "Halo", {0, 0, 0}, {1.6f, 1.6f, 1.6f},
         {lead.r, lead.g, lead.b, 0.35f}, false);
    soul->AddComponent<SphereCollider>()->radius = 0.5f;
    AddKinematicBody(soul);
    auto* mover = soul->AddComponent<SoulController>();
    mover->xMin = -3;
    mover->xMax = 3;
    mover->zMin = -3;
    mover->zMax = 1;

    pillar->tag = "Obstacle";
    Part(pillar, PrimitiveType::CYLINDER, "Column", {0, 0, 0}, {kPillarWidth, 3.5f, kPillarWidth},
         lead);
    Part(pillar, PrimitiveType::CYLINDER, "Cap", {0, 3.55f, 0}, {0.75f, 0.1f, 0.75f}, look::kAccent,
         false);
    Part(pillar, PrimitiveType::CYLINDER, "Base", {0, -3.45f, 0}, {0.75f, 0.1f, 0.75f},
         look::kInkDark);
    auto* pillarBox = pillar->AddComponent<BoxCollider>();
    pillarBox->size = {kPillarWidth, 7, kPillarWidth};
    AddKinematicBody(pillar);
    AddPillarMove(pillar, SoulController::kHeight);

    // The score pillar is the row's gate: a glowing beam across every lane above a trigger
    // that the soul passes through when it dodges the row.
    scorePillar->tag = "ScoreItem";
    Part(scorePillar, PrimitiveType::CUBE, "Beam", {0, 3.3f, 0}, {7.2f, 0.08f, 0.08f},
         look::kAccent, false);
    Part(scorePillar, PrimitiveType::CUBE, "Glow", {0, -3.48f, 0}, {7.2f, 0.02f, 0.3f},
         {look::kAccent.r, look::kAccent.g, look::kAccent.b, 0.45f}, false);
    auto* gateBox = scorePillar->AddComponent<BoxCollider>();
    gateBox->size = {7.2f, 7, 0.3f};
    gateBox->isTrigger = true;
    AddKinematicBody(scorePillar);
    AddPillarMove(scorePillar, SoulController::kHeight);
    auto* gateReward = scorePillar->AddComponent<ScorePillarReward>();

    auto* pooler = pools->AddComponent<ObjectPooler>();
    pooler->allPools = {{"Pillar", pillar, 8}, {"ScorePillar", scorePillar, 2}};

    spawnerObject->transform()->localPosition = {0, SoulController::kHeight, kSpawnZ};
    auto* spawner = spawnerObject->AddComponent<PillarSpawner>();
    spawner->item = "Pillar";
    spawner->scorePillar = "ScorePillar";
    spawner->radius = 4;
    spawner->threshold = hardMode ? 4 : 8;

    auto* dragInput = drag->AddComponent<CenterDrag>();
    // The soul runs towards the finger and stops when it lifts.
    dragInput->drag = CenterDrag::DragType::TARGETED;

    // The game's name painted on the runway, where the rows start.
    title->transform()->localPosition = {0, 0.05f, kSpawnZ - 3};
    title->transform()->SetEulerAngles({90, 0, 0});
    auto* titleText = title->AddComponent<TextMesh>();
    titleText->text = hardMode ? "PILLARS HARD" : "PILLARS";
    titleText->fontSize = 64;
    titleText->characterSize = 0.2f;
    titleText->anchor = TextAnchor::MIDDLE_CENTER;
    titleText->alignment = TextAlignment::CENTER;
    titleText->color = {look::kAccent.r, look::kAccent.g, look::kAccent.b, 0.6f};

    look::Label(hint, "Drag to steer the light between the pillars", 24, look::kInkSoft);

    FinishGameScene(rig);

    // Rewards: in normal mode every row dodged gives three seconds, more than a bar of any
    // song, so only a hit ends a good game; the last life lost ends it at once. Hard mode steps
    // up every four rows and gives a row's dodge 80 per cent of a bar at any tempo, so that even
    // a flawless run loses time bar by bar.
    PlayReward* rowDodged = hardMode ? nullptr : rig.AddReward(PlayReward::Gift::SECONDS);
    if (rowDodged) rowDodged->seconds = 3;
    BarReward* rowDodgedHard = hardMode ? rig.game->AddComponent<BarReward>() : nullptr;
    if (rowDodgedHard) rowDodgedHard->bars = 0.8f;

    // References
    mover->gm = rig.rules;
    gateReward->reward = rowDodged;
    gateReward->barReward = rowDodgedHard;
    spawner->pooler = pooler;
    spawner->timing = rig.music->GetComponent<MusicTiming>();
    dragInput->target = soul->transform();
    rig.gate->gameInput = {dragInput};
}

}  // namespace content
