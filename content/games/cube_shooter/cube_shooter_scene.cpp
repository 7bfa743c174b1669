#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "content/games/cube_shooter/cube_shooter.h"
#include "content/library.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/play_gate.h"
#include "game/games/cube_shooter/bullet_move.h"
#include "game/games/cube_shooter/bullet_spawner.h"
#include "game/games/cube_shooter/cube_approach.h"
#include "game/games/cube_shooter/cuber.h"
#include "game/games/cube_shooter/cuber_piece.h"
#include "game/games/cube_shooter/cuber_ramp.h"
#include "game/games/cube_shooter/cuber_spawner.h"
#include "game/games/shared/center_drag.h"
#include "game/music/music_timing.h"
#include "game/services/game_event.h"
#include "game/services/game_event_listener.h"
#include "game/services/object_pooler.h"

namespace content {
namespace {

// The field: cubes start at the far end and come down the lanes to the home, a wall across the
// near end; the drag reads the floor, which is on a layer of its own.
constexpr float kSpawnZ = 24;
constexpr float kHomeZ = -7.5f;
constexpr float kCubeHeight = 0.6f;
constexpr int kFloorLayer = 8;
constexpr float kPieceMass = 0.01f;
constexpr float kCameraFov = 30;

/// Raised by the drag when a swipe ends; lives for the run, as a data asset does.
GameEvent* SwipeChannel() {
    static const auto channel = std::make_unique<GameEvent>();
    return channel.get();
}

GameObject* TemplateBox(const std::string& name, GameObject* parent, Vector3 position,
                        Vector3 scale, Color color) {
    GameObject* o = GameObject::CreateTemplate(name);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->transform()->localPosition = position;
    o->transform()->localScale = scale;
    o->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(PrimitiveType::CUBE);
    o->GetComponent<MeshRenderer>()->material.color = color;
    return o;
}

/// A cube: the whole look with its collider, and eight loose pieces under the shattered look.
GameObject* CubeTemplate(Color color, float speed) {
    GameObject* cube = GameObject::CreateTemplate("Cube");
    cube->tag = kCubeTag;
    GameObject* whole = TemplateBox("Whole", cube, {}, Vector3::one(), color);
    GameObject* shattered = GameObject::CreateTemplate("Shattered");
    shattered->transform()->SetParent(cube->transform(), false);
    auto* cuber = cube->AddComponent<Cuber>();
    // Kinematic: code moves it, and its colliders follow it.
    cube->AddComponent<Rigidbody>()->isKinematic = true;
    auto* approach = cube->AddComponent<CubeApproach>();
    approach->speed = speed;
    approach->cuber = cuber;
    // The collider covers the whole look exactly.
    whole->AddComponent<BoxCollider>();
    const Color pieceColor = Color::Lerp(color, look::kInk, 0.15f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 at{(i & 1) ? 0.25f : -0.25f, (i & 2) ? 0.25f : -0.25f,
                         (i & 4) ? 0.25f : -0.25f};
        // A little apart, so the freed pieces do not start inside each other.
        GameObject* piece = TemplateBox(fmt::format("Piece {}", i + 1), shattered, at,
                                        Vector3::one() * 0.46f, pieceColor);
        piece->AddComponent<BoxCollider>();
        auto* body = piece->AddComponent<Rigidbody>();
        body->mass = kPieceMass;
        body->isKinematic = true;
        auto* p = piece->AddComponent<CuberPiece>();
        p->rb = body;
        cuber->pieces.push_back(p);
    }
    cuber->wholeCuber = whole;
    cuber->shatteredCuber = shattered;
    shattered->SetActive(false);
    return cube;
}

GameObject* BulletTemplate(float speed) {
    GameObject* bullet = GameObject::CreateTemplate("Bullet");
    bullet->tag = Cuber::kBulletTag;
    bullet->transform()->localScale = Vector3::one() * 0.3f;
    auto* look = bullet->AddComponent<MeshRenderer>();
    look->mesh = Mesh::Primitive(PrimitiveType::CUBE);
    look->material.color = look::kInk;
    look->material.lit = false;
    bullet->AddComponent<BoxCollider>();
    auto* body = bullet->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 0.05f;
    // Small and fast: swept, so it cannot step through a cube between two physics steps.
    body->continuousCollision = true;
    bullet->AddComponent<BulletMove>()->speed = speed;
    return bullet;
}

/// A glowing line across the lanes that travels with each row, so the bars can be seen
/// coming.
GameObject* RowLineTemplate(float speed) {
    GameObject* line =
        TemplateBox("Row Line", nullptr, {}, {7.6f, 0.04f, 0.12f}, Color{1, 1, 1, 0.35f});
    line->GetComponent<MeshRenderer>()->material.lit = false;
    auto* approach = line->AddComponent<CubeApproach>();
    approach->speed = speed;
    approach->endZ = kHomeZ + 0.5f;
    return line;
}

}  // namespace

void BuildCubeShooter(const std::string& scene, bool hardMode) {
    const float cubeSpeed = hardMode ? 4.2f : 3;
    const float bulletSpeed = hardMode ? 12 : 10;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = hardMode ? look::kSecondary : look::kPrimary;
    setup.showLives = true;
    setup.endOnLastLife = true;  // the lives go when a cube reaches the home
    setup.descriptions = {"the cubes got through",       "one lane too many",
                          "shatter them on the beat",    "the home held out a while",
                          "so close to the next chorus", "one more round?"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* floor = CreatePrimitive(PrimitiveType::PLANE, "Stage Floor");
    GameObject* lanes = GameObject::Create("Lanes");
    std::vector<GameObject*> laneMarks;
    for (int lane = -3; lane <= 3; ++lane)
        laneMarks.push_back(CreatePrimitive(PrimitiveType::CUBE, fmt::format("Lane {}", lane)));
    GameObject* firingBox = CreatePrimitive(PrimitiveType::CUBE, "Firing Box");
    GameObject* home = CreatePrimitive(PrimitiveType::CUBE, "Home");
    GameObject* homeLabel = GameObject::Create("Home Label");
    GameObject* pools = GameObject::Create("Pools");
    GameObject* cubes = GameObject::Create("Cube Spawner");
    GameObject* bullets = GameObject::Create("Bullet Spawner");
    GameObject* drag = GameObject::Create("Drag");
    GameObject* cubeTemplate = CubeTemplate(hardMode ? look::kAccent : look::kPrimary, cubeSpeed);
    GameObject* bulletTemplate = BulletTemplate(bulletSpeed);
    GameObject* rowLine = RowLineTemplate(cubeSpeed);
    AddGameScreen(rig);
    GameObject* hint = look::Box(rig.screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    // Components and values
    // Far back and high with a narrow view: the far cubes shrink less against the near ones
    // than from close by, and the field still runs from under the HUD down to the home.
    rig.camera->fieldOfView = kCameraFov;
    rig.camera->transform()->localPosition = {0, 27.5f, -40};
    rig.camera->transform()->SetEulerAngles({30, 0, 0});

    floor->transform()->localPosition = {0, 0, 12};
    floor->transform()->localScale = {2, 1, 5};
    floor->layer = kFloorLayer;
    auto* floorLook = floor->GetComponent<MeshRenderer>();
    floorLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(40, 30, 92), Color::Rgb255(52, 40, 112));
    floorLook->material.mainTextureScale = {10, 25};
    // The floor's collider is what the drag's ray reads, and where the loose pieces land.
    auto* floorCollider = floor->AddComponent<BoxCollider>();
    floorCollider->size = {10, 0.2f, 10};
    floorCollider->center = {0, -0.1f, 0};

    for (size_t i = 0; i < laneMarks.size(); ++i) {
        Transform* t = laneMarks[i]->transform();
        t->SetParent(lanes->transform(), false);
        t->localPosition = {float(i) - 3.5f, 0.01f, (kSpawnZ + kHomeZ) / 2};
        // Wide and bright enough to read as lanes all the way to the far end.
        t->localScale = {0.09f, 0.02f, kSpawnZ - kHomeZ};
        auto* laneLook = laneMarks[i]->GetComponent<MeshRenderer>();
        laneLook->material.color = {look::kAccent.r, look::kAccent.g, look::kAccent.b, 0.55f};
        laneLook->material.lit = false;
    }
    // The lyric line rides with the camera above the far field, where it reads at a size a
    // phone shows; on the ground it would lie too far off.
    if (GameObject* groundLyrics = GameObject::Find("Ground Lyrics")) {
        groundLyrics->transform()->SetParent(rig.camera->transform(), false);
        groundLyrics->transform()->localPosition = {0, 2.2f, 19.4f};
        groundLyrics->transform()->localRotation = Quaternion::identity();
    }
    firingBox->transform()->localPosition = {0, 0.01f, (-6 + BulletSpawner::kFarEdge) / 2};
    firingBox->transform()->localScale = {8, 0.02f, -BulletSpawner::kFarEdge + 6};
    auto* boxLook = firingBox->GetComponent<MeshRenderer>();
    boxLook->material.color = {setup.lead.r, setup.lead.g, setup.lead.b, 0.18f};
    boxLook->material.lit = false;

    home->tag = Cuber::kHomeTag;
    home->transform()->localPosition = {0, 0.4f, kHomeZ};
    home->transform()->localScale = {8.4f, 0.8f, 0.8f};
    home->GetComponent<MeshRenderer>()->material.color = look::kSecondary;
    home->AddComponent<BoxCollider>();
    // Held in place, but a body of its own, so the cubes' kinematic bodies touch it.
    auto* homeBody = home->AddComponent<Rigidbody>();
    homeBody->useGravity = false;
    homeBody->freezeRotation = true;
    homeBody->lockPosition = {true, true, true};
    homeLabel->transform()->localPosition = {0, 0.81f, kHomeZ};
    homeLabel->transform()->SetEulerAngles({90, 0, 0});
    auto* homeText = homeLabel->AddComponent<TextMesh>();
    homeText->text = "HOME";
    homeText->fontSize = 64;
    homeText->characterSize = 0.12f;
    homeText->anchor = TextAnchor::MIDDLE_CENTER;
    homeText->alignment = TextAlignment::CENTER;
    homeText->color = look::kInkDark;

    auto* pooler = pools->AddComponent<ObjectPooler>();
    pooler->allPools.push_back({"cube", cubeTemplate, 16});
    pooler->allPools.push_back({"bullet", bulletTemplate, 12});
    pooler->allPools.push_back({"rowLine", rowLine, 8});

    cubes->transform()->localPosition = {0, kCubeHeight, kSpawnZ};
    auto* cuberSpawner = cubes->AddComponent<CuberSpawner>();
    cuberSpawner->item = "cube";
    cuberSpawner->scorePillar = "rowLine";
    auto* onBar = cubes->AddComponent<GameEventListener>();
    // The ramp: a step every eight rows (four in hard mode), each a cube more a row and a
    // faster game; in hard mode each step also takes two seconds off the limit, so that the
    // countdown, which a hit on every cube keeps full at first, wins within a minute.
    cuberSpawner->threshold = hardMode ? 4 : 8;
    auto* ramp = cubes->AddComponent<CuberRamp>();
    ramp->startRound = hardMode ? 1 : 0;
    ramp->limitCutPerStep = hardMode ? 2 : 0;

    bullets->transform()->localPosition = {0, kCubeHeight, -5};
    auto* bulletSpawner = bullets->AddComponent<BulletSpawner>();
    bulletSpawner->item = "bullet";
    auto* onSwipe = bullets->AddComponent<GameEventListener>();

    auto* dragInput = drag->AddComponent<CenterDrag>();
    dragInput->drag = CenterDrag::DragType::INPUT_PLATFORM;
    dragInput->inputLayer = 1 << kFloorLayer;

    look::Label(hint, "Swipe up a lane to fire at its cube", 24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    cuberSpawner->pooler = pooler;
    cuberSpawner->timing = rig.music->GetComponent<MusicTiming>();
    onBar->Event = library::NextBar();
    onBar->Response.AddListener<PillarSpawner>(cuberSpawner, &CuberSpawner::SpawnRow);
    bulletSpawner->pooler = pooler;
    onSwipe->Event = SwipeChannel();
    onSwipe->Response.AddListener(bulletSpawner, &BulletSpawner::RequestBullet);
    dragInput->swipeEvent = SwipeChannel();
    dragInput->target = bullets->transform();
    ramp->spawner = cuberSpawner;
    // A hit gives back a quarter of the limit (in hard mode, 40 per cent: at the start more than
    // a bar of the slowest song), so a hit on every cube keeps the countdown going.
    PlayReward* reward = rig.AddReward(PlayReward::Gift::FRACTION_OF_LIMIT);
    reward->divisor = hardMode ? 2.5f : 4;
    cubeTemplate->GetComponent<Cuber>()->onBulletHit.AddListener(reward, &PlayReward::Give);
    // The bar listener is input too: no rows come while the game is paused or over.
    rig.gate->gameInput = {dragInput, onBar};
}

}  // namespace content
