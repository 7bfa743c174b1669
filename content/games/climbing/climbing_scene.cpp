/*
 * Builds the climbing scene on the shared rig: a runner hovering in a tall shaft while pooled
 * cubes and platforms rise towards it. The work goes in stages: open the rig, create the objects
 * and templates, give them components and values, finish the rig, then link the parts to each
 * other. In play the spawner works from the pooler's cubes and platforms, and the gate on a
 * platform carries the triggers for the next stretch and the jump. Landings and dodges raise
 * events that pay out time through the rig's rewards.
 */
#include <memory>
#include <string>
#include <vector>

#include "content/games/climbing/climbing.h"
#include "content/games/climbing/love_words.h"
#include "content/games/climbing/word_sign.h"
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
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/play_gate.h"
#include "game/games/climbing/dodge_score.h"
#include "game/games/climbing/enemy_cube.h"
#include "game/games/climbing/enemy_cube_spawner.h"
#include "game/games/climbing/jump_trigger.h"
#include "game/games/climbing/platform_move.h"
#include "game/games/climbing/player_controller.h"
#include "game/games/climbing/player_move_drag.h"
#include "game/games/climbing/spawn_trigger.h"
#include "game/services/camera_tracking.h"
#include "game/services/fly_animator.h"
#include "game/services/object_pooler.h"
#include "game/services/platform_material_randomizer.h"

namespace content {
namespace {

// The platform's collider, its visible slab, the gate and the word's place all derive from these
// two sizes, so what is seen and what is solid stay the same.
constexpr float kPlatformWidth = 7;
constexpr float kPlatformDepth = 6;

// Makes a coloured primitive under `parent`. The position and scale are set after parenting, so
// both are in the parent's own space.
GameObject* Part(GameObject* parent, PrimitiveType type, const std::string& name, Vector3 at,
                 Vector3 scale, Color color) {
    GameObject* o = CreatePrimitive(type, name);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->localPosition = at;
    o->transform()->localScale = scale;
    o->GetComponent<MeshRenderer>()->material.color = color;
    return o;
}

// Mixes three colours into four textures for a randomizer to choose from; `seed` affects the noise
// one alone.
std::vector<std::shared_ptr<const Texture>> Stripes(Color a, Color b, Color c, uint32_t seed) {
    return {Texture::Checker(32, 4, a, b), Texture::Checker(32, 2, b, c),
            Texture::Noise(32, 4, a, c, seed), Texture::Gradient(4, 32, c, a)};
}

}  // namespace

void BuildClimbing(const std::string& scene, bool hardMode) {
    const Color lead = hardMode ? look::kSecondary : look::kPrimary;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = lead;
    setup.showLives = true;
    setup.descriptions = {"the cubes caught up with you", "one more platform next time?",
                          "so close to the next word",    "every landing is a little hug",
                          "the climb will wait for you",  "keep sliding, keep smiling"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* shaft = GameObject::Create("Shaft");
    GameObject* backWall = CreatePrimitive(PrimitiveType::CUBE, "Back Wall");
    GameObject* leftWall = GameObject::Create("Left Wall");
    GameObject* rightWall = GameObject::Create("Right Wall");
    GameObject* runner = GameObject::Create("Runner");
    GameObject* figure = GameObject::Create("Figure");
    GameObject* spawnerObject = GameObject::Create("@CUBE_SPAWNER");
    GameObject* cube = GameObject::CreateTemplate("Cube");
    GameObject* platform = GameObject::CreateTemplate("Platform");
    GameObject* slab = GameObject::CreateTemplate("Slab");
    GameObject* sign = GameObject::CreateTemplate("Word");
    GameObject* gate = GameObject::CreateTemplate("Gate");
    // Has to come before the hint, which is placed under `rig.screen`.
    AddGameScreen(rig);
    GameObject* hint = look::Box(rig.screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    // Components and values
    rig.camera->transform()->localPosition = {0, 3, -10};
    rig.camera->transform()->SetEulerAngles({20, 0, 0});
    auto* tracking = rig.camera->gameObject()->AddComponent<CameraTracking>();
    tracking->trackingOn = true;
    // The camera does not follow sideways, so a slide shows as movement across the screen.
    tracking->xFollow = false;
    tracking->smoothSpeed = 0.05f;

    backWall->transform()->SetParent(shaft->transform(), false);
    // Centred at -100 and 260 tall, the wall reaches from y = -230 up to 30; the side walls use
    // the same centre and height.
    backWall->transform()->localPosition = {0, -100, 6};
    backWall->transform()->localScale = {9, 260, 0.2f};
    auto* wallLook = backWall->GetComponent<MeshRenderer>();
    wallLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(40, 30, 92), Color::Rgb255(52, 40, 112));
    // 9 wide over 4 repeats is 2.25 and 260 tall over 110 is about 2.36, so the pattern stays
    // nearly square. Change these along with the wall's scale.
    wallLook->material.mainTextureScale = {4, 110};
    // Invisible side walls keep the runner over the band where cubes and platforms rise.
    for (GameObject* wall : {leftWall, rightWall}) {
        wall->transform()->SetParent(shaft->transform(), false);
        // The inner faces are at 3.6 - 0.2 = 3.4 on either side. With the capsule's radius of 0.35
        // the runner's middle stays within about 3.05, inside the platform's half width of 3.5.
        wall->transform()->localPosition = {wall == leftWall ? -3.6f : 3.6f, -100, 0};
        wall->AddComponent<BoxCollider>()->size = {0.4f, 260, 20};
    }

    runner->tag = "Player";
    auto* body = runner->AddComponent<Rigidbody>();
    // The runner flies: it hovers where the platforms leave it instead of sinking between them.
    body->useGravity = false;
    // Knocks can neither tip the runner over nor, with z locked, push it out of the plane in which
    // it slides.
    body->freezeRotation = true;
    body->lockPosition.z = true;
    // Keeps a fast slide from passing through the side walls, which are only 0.4 thick.
    body->continuousCollision = true;
    auto* capsule = runner->AddComponent<CapsuleCollider>();
    capsule->radius = 0.35f;
    capsule->height = 1.4f;
    // Half the height of 1.4, so the runner's origin is at its feet; the figure's parts are
    // measured up from there too.
    capsule->center = {0, 0.7f, 0};
    // The figure is a child with its own animator, so that the poses move only the look and leave
    // the body and its capsule alone.
    figure->transform()->SetParent(runner->transform(), false);
    auto* anim = figure->AddComponent<Animator>();
    anim->poses = {{"Fly", Animator::PoseType::BOB, 0.12f, 1.2f},
                   {"Jump", Animator::PoseType::LEAN, 12, 1},
                   {"Grounded", Animator::PoseType::BOB, 0.06f, 5},
                   {"Speed", Animator::PoseType::SQUASH, 0.04f, 1}};
    Part(figure, PrimitiveType::CYLINDER, "Body", {0, 0.6f, 0}, {0.5f, 0.35f, 0.5f}, look::kAccent);
    Part(figure, PrimitiveType::SPHERE, "Head", {0, 1.15f, 0}, {0.42f, 0.42f, 0.42f}, look::kInk);
    // The scarf wears the mode's lead colour: secondary in hard mode, primary otherwise.
    Part(figure, PrimitiveType::CUBE, "Scarf", {0, 0.92f, 0}, {0.56f, 0.1f, 0.56f}, lead);
    Part(figure, PrimitiveType::CUBE, "Left Arm", {-0.34f, 0.7f, 0}, {0.12f, 0.45f, 0.12f},
         look::kAccent);
    Part(figure, PrimitiveType::CUBE, "Right Arm", {0.34f, 0.7f, 0}, {0.12f, 0.45f, 0.12f},
         look::kAccent);
    Part(figure, PrimitiveType::CUBE, "Left Leg", {-0.12f, 0.12f, 0}, {0.14f, 0.3f, 0.14f},
         look::kInkDark);
    Part(figure, PrimitiveType::CUBE, "Right Leg", {0.12f, 0.12f, 0}, {0.14f, 0.3f, 0.14f},
         look::kInkDark);
    auto* fly = runner->AddComponent<FlyAnimator>();
    auto* player = runner->AddComponent<PlayerController>();
    auto* mover = runner->AddComponent<PlayerMoveDrag>();
    mover->moveSpeed = 12;

    // This object tag is separate from the pool's key, "cube", which the spawner uses.
    cube->tag = "Enemy";
    auto* cubeLook = cube->AddComponent<MeshRenderer>();
    cubeLook->mesh = Mesh::Primitive(PrimitiveType::CUBE);
    cubeLook->material.color = Color::Rgb255(255, 160, 190);
    auto* cubeBody = cube->AddComponent<Rigidbody>();
    // Kinematic, so that bumping into the runner does not push the cube off its course. The
    // platform is set up likewise.
    cubeBody->isKinematic = true;
    cubeBody->useGravity = false;
    cube->AddComponent<BoxCollider>();
    cube->AddComponent<EnemyCube>();
    auto* dodge = cube->AddComponent<DodgeScore>();

    platform->tag = "Platform";
    auto* platformBody = platform->AddComponent<Rigidbody>();
    platformBody->isKinematic = true;
    platformBody->useGravity = false;
    platform->AddComponent<BoxCollider>()->size = {kPlatformWidth, 0.5f, kPlatformDepth};
    auto* move = platform->AddComponent<PlatformMove>();
    auto* signControl = platform->AddComponent<WordSign>();
    auto* textures = platform->AddComponent<PlatformMaterialRandomizer>();
    // The size is put on this child and not on the platform itself, which would stretch the word
    // and the gate as well.
    slab->transform()->SetParent(platform->transform(), false);
    slab->transform()->localScale = {kPlatformWidth, 0.5f, kPlatformDepth};
    auto* slabLook = slab->AddComponent<MeshRenderer>();
    slabLook->mesh = Mesh::Primitive(PrimitiveType::CUBE);
    textures->textures = Stripes(look::kSecondary, look::kNeutral, look::kAccent, 11);
    sign->transform()->SetParent(platform->transform(), false);
    // The slab's top is at 0.25, so 0.26 lifts the word just clear of it; the turn by 90 degrees
    // below lays it flat.
    sign->transform()->localPosition = {0, 0.26f, kPlatformDepth * 0.22f};
    sign->transform()->SetEulerAngles({90, 0, 0});
    auto* word = sign->AddComponent<TextMesh>();
    word->anchor = TextAnchor::MIDDLE_CENTER;
    word->alignment = TextAlignment::CENTER;
    word->color = look::kInk;
    word->fontSize = 64;
    word->characterSize = 0.16f;
    // The gate at the platform's far edge: the runner passes it as the platform slides back,
    // which starts the next stretch of cubes and the jump off the edge.
    gate->transform()->SetParent(platform->transform(), false);
    gate->transform()->localPosition = {0, 0, kPlatformDepth / 2};
    auto* gateVolume = gate->AddComponent<BoxCollider>();
    gateVolume->isTrigger = true;
    gateVolume->size = {kPlatformWidth, 3, 1};
    // Together with the gate's own place at z = 3 this puts the volume from z = 3 to 4, just past
    // the slab's far edge, and from 0.1 to 3.1 in height, enough to take in a runner standing on
    // the slab.
    gateVolume->center = {0, 1.6f, 0.5f};
    gate->AddComponent<JumpTrigger>();
    gate->AddComponent<SpawnTrigger>();

    auto* pooler = spawnerObject->AddComponent<ObjectPooler>();
    // The keys must match `cubeTag` and `platformTag` below. The pools name the templates
    // themselves, whose links are set at the end of this function; copies made before that would
    // lack them.
    pooler->allPools = {{"cube", cube, 30}, {"platform", platform, 3}};
    auto* spawner = spawnerObject->AddComponent<EnemyCubeSpawner>();
    spawner->cubeTag = "cube";
    spawner->platformTag = "platform";
    spawner->randTextures =
        Stripes(look::kPrimary, Color::Rgb255(255, 140, 170), look::kWarning, 5);
    spawner->loveWords = LoveWords();
    // A fair start: the first cubes come at once and every stretch is four batches (the first
    // landing doubles it, as ever), so the first platform arrives after about seven seconds,
    // before even hard mode's countdown runs out for a runner that touched every cube.
    spawner->spawnTime = 0.5f;
    // A static, so it outlives the scene and its spawner; this line puts it back to 4 whenever the
    // scene is built.
    EnemyCubeSpawner::baseSpawnLimit = 4;

    look::Label(hint, "Drag to slide past the cubes", 24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    tracking->target = runner;
    // The fly animator and the player controller share the figure's one animator.
    fly->anim = anim;
    player->gm = rig.rules;
    player->anim = anim;
    // A landing gives back half the time limit, so the gift shrinks with hard mode's shorter
    // countdown.
    auto* landingTime = rig.AddReward(PlayReward::Gift::FRACTION_OF_LIMIT);
    landingTime->divisor = 2;
    player->landed.AddListener(landingTime, &PlayReward::Give);
    dodge->runner = runner->transform();
    // A dodge is worth a flat second in either mode, unlike a landing.
    auto* dodgeTime = rig.AddReward(PlayReward::Gift::SECONDS);
    dodgeTime->seconds = 1;
    dodge->dodged.AddListener(dodgeTime, &PlayReward::Give);
    // The sign has no link to the text itself: it is given the platform's mover, and the mover
    // holds the text.
    move->tmp = word;
    signControl->platform = move;
    textures->rend = slabLook;
    spawner->pooler = pooler;
    // Replaces the gate's list with the drag mover alone; the player controller and the fly
    // animator are not handed to it.
    rig.gate->gameInput = {mover};
}

}  // namespace content
