#include <algorithm>
#include <string>

#include "content/games/soul_flight/soul_flight.h"
#include "content/library.h"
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
#include "game/games/shared/bar_reward.h"
#include "game/games/shared/center_drag.h"
#include "game/games/shared/soul_controller.h"
#include "game/games/soul_flight/mate_controller.h"
#include "game/games/soul_flight/soul_drift.h"
#include "game/games/soul_flight/soul_lives.h"
#include "game/games/soul_flight/soul_spawner.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/services/camera_tracking.h"
#include "game/services/game_event_listener.h"
#include "game/services/object_pooler.h"

namespace content {
namespace {

// The layer of the flight plane, the only thing the finger's ray looks for.
constexpr int kFlightLayer = 8;
// The soul starts one lane right of the middle, the mate at its mirror point.
constexpr float kStartX = SoulSpawner::kLaneGap;

MeshRenderer* Look(GameObject* o, PrimitiveType type, Color color, bool lit = true) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive(type);
    r->material.color = color;
    r->material.lit = lit;
    return r;
}

/// Grows a lyric line with its depth in front of the camera beyond `nearDepth`, so that a line
/// far down the lanes, where it first shows, reads as large as one at that depth; nearer, it
/// keeps its own size and grows on the screen as it comes.
class FarLineGrowth : public Component {
  public:
    float nearDepth = 14;

    void LateUpdate() override {
        const Camera* cam = Camera::main();
        if (!cam || nearDepth <= 0) return;
        const Transform* eye = cam->transform();
        const float depth = Vector3::Dot(transform()->position() - eye->position(), eye->forward());
        transform()->localScale = Vector3::one() * std::max(1.0f, depth / nearDepth);
    }
};

GameObject* Part(GameObject* parent, const std::string& name, bool templ, Vector3 at,
                 Vector3 scale) {
    GameObject* o = templ ? GameObject::CreateTemplate(name) : GameObject::Create(name);
    o->transform()->SetParent(parent->transform(), false);
    o->transform()->localPosition = at;
    o->transform()->localScale = scale;
    return o;
}

/// A glowing orb with two small wings, bobbing and leaning with its poses.
template <class T>
T* MakeFigure(const std::string& name, Vector3 at, Color body, Color wings) {
    GameObject* o = GameObject::Create(name);
    o->tag = "Player";
    o->transform()->localPosition = at;
    auto* anim = o->AddComponent<Animator>();
    anim->poses = {{"Fly", Animator::PoseType::BOB, 0.12f, 1.2f},
                   {"Speed", Animator::PoseType::LEAN, 4, 2},
                   {"H", Animator::PoseType::SQUASH, 0.04f, 2}};
    o->AddComponent<SphereCollider>()->radius = 0.25f;
    o->AddComponent<Rigidbody>()->isKinematic = true;
    Look(Part(o, "Body", false, {}, {0.55f, 0.55f, 0.55f}), PrimitiveType::SPHERE, body, false);
    Look(Part(o, "Core", false, {0, 0.05f, -0.12f}, {0.3f, 0.3f, 0.3f}), PrimitiveType::SPHERE,
         Color::Lerp(body, Color::white(), 0.6f), false);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* wing = Part(o, side < 0 ? "Left Wing" : "Right Wing", false,
                                {side * 0.38f, 0.06f, 0.04f}, {0.34f, 0.05f, 0.22f});
        wing->transform()->SetLocalEulerAngles({0, 0, side * 18});
        Look(wing, PrimitiveType::CUBE, wings);
    }
    auto* figure = o->AddComponent<T>();
    figure->anim = anim;
    return figure;
}

}  // namespace

void BuildSoulFlight(const std::string& scene, bool hardMode) {
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = hardMode ? look::kSecondary : look::kPrimary;
    setup.showLives = true;
    setup.pauseText = "Your soul hovers and waits.";
    setup.descriptions = {"two hearts, one flight",       "the block came out of nowhere",
                          "mirror, mirror, mind the gap", "the chorus carried you far",
                          "one more verse in the sky?",   "so close to the bridge"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* floor = CreatePrimitive(PrimitiveType::PLANE, "Stage Floor");
    GameObject* lanes = GameObject::Create("Lanes");
    GameObject* plane = GameObject::Create("Flight Plane");
    auto* soul = MakeFigure<SoulController>("Soul", {kStartX, SoulController::kHeight, 0},
                                            look::kInk, look::kSecondary);
    auto* mate = MakeFigure<MateController>("Mate", {-kStartX, SoulController::kHeight, 0},
                                            look::kPrimary, look::kAccent);
    GameObject* drag = GameObject::Create("Drag");
    GameObject* flight = GameObject::Create("Flight");
    GameObject* block = GameObject::CreateTemplate("Obstacle Block");
    GameObject* star = GameObject::CreateTemplate("Score Star");
    GameObject* line = GameObject::CreateTemplate("Lyric Line");
    AddGameScreen(rig);
    GameObject* hint = look::Box(rig.screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    // Components and values
    Camera* camera = rig.camera;
    // Behind and above the figures, a little lower at first: it eases up behind the soul.
    camera->transform()->localPosition = {0, 4.2f, -7.5f};
    camera->transform()->SetEulerAngles({21, 0, 0});
    auto* tracking = camera->gameObject()->AddComponent<CameraTracking>();
    tracking->trackingOn = true;
    tracking->xFollow = false;
    tracking->smoothSpeed = 0.03f;

    floor->transform()->localPosition = {0, 0, 20};
    floor->transform()->localScale = {4, 1, 6};
    auto* floorLook = floor->GetComponent<MeshRenderer>();
    floorLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(40, 30, 92), Color::Rgb255(52, 40, 112));
    floorLook->material.mainTextureScale = {16, 24};
    for (int lane = 0; lane < SoulSpawner::kLanes; ++lane) {
        GameObject* stripe =
            Part(lanes, "Lane", false, {SoulSpawner::LaneX(lane), 0.04f, 20}, {0.06f, 0.02f, 60});
        Look(stripe, PrimitiveType::CUBE, {setup.lead.r, setup.lead.g, setup.lead.b, 0.5f}, false);
    }

    // The line under the figures would read at under 20 pixels at its own size.
    if (GameObject* groundLyrics = GameObject::Find("Ground Lyrics"))
        groundLyrics->transform()->localScale = Vector3::one() * 1.3f;

    // The finger's ray meets this plane at the figures' height; it pushes nothing.
    plane->layer = kFlightLayer;
    plane->transform()->localPosition = {0, SoulController::kHeight, 8};
    auto* planeBox = plane->AddComponent<BoxCollider>();
    planeBox->size = {16, 0.05f, 40};
    planeBox->isTrigger = true;

    auto* centerDrag = drag->AddComponent<CenterDrag>();
    centerDrag->drag = CenterDrag::DragType::INPUT_PLATFORM;
    centerDrag->inputLayer = 1 << kFlightLayer;

    // An obstacle block: a free body (the figures' kinematic ones meet only such), moved by its
    // drift alone.
    block->tag = "Obstacle";
    block->transform()->localScale = {0.5f, 0.9f, 0.6f};
    Look(block, PrimitiveType::CUBE, look::kWarning);
    block->AddComponent<BoxCollider>();
    auto* blockBody = block->AddComponent<Rigidbody>();
    blockBody->useGravity = false;
    blockBody->freezeRotation = true;
    blockBody->lockPosition = {true, true, true};
    block->AddComponent<SoulDrift>();
    Look(Part(block, "Cap", true, {0, 0.52f, 0}, {1.04f, 0.06f, 1.04f}), PrimitiveType::CUBE,
         look::kAccent, false);

    star->tag = "ScoreItem";
    star->transform()->localScale = {0.36f, 0.36f, 0.36f};
    Look(star, PrimitiveType::SPHERE, look::kAccent, false);
    auto* starBox = star->AddComponent<SphereCollider>();
    starBox->radius = 0.85f;
    starBox->isTrigger = true;
    auto* starDrift = star->AddComponent<SoulDrift>();
    starDrift->spin = 120;
    Look(Part(star, "Ring", true, {}, {1.7f, 0.12f, 1.7f}), PrimitiveType::CYLINDER,
         {1, 1, 1, 0.55f}, false);

    GameObject* lineBack = Part(line, "Back", true, {0.03f, -0.04f, 0.01f}, {1, 1, 1});
    GameObject* lineFront = Part(line, "Front", true, {}, {1, 1, 1});
    for (GameObject* o : {lineBack, lineFront}) {
        auto* mesh = o->AddComponent<TextMesh>();
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->alignment = TextAlignment::CENTER;
        mesh->color = o == lineFront ? look::kAccent : look::kInkDark;
    }
    auto* lineDisplay = line->AddComponent<LyricDisplay>();
    lineDisplay->textSize = 64;
    lineDisplay->multiplier = 1.8f;
    line->AddComponent<SoulDrift>();
    line->AddComponent<FarLineGrowth>();

    auto* pooler = flight->AddComponent<ObjectPooler>();
    pooler->allPools = {{"Obstacle", block, 16}, {"ScoreItem", star, 10}, {"lyric", line, 3}};
    auto* spawner = flight->AddComponent<SoulSpawner>();
    spawner->height = SoulController::kHeight;
    if (hardMode) {
        spawner->speed = 7.5f;
        spawner->rowsPerBar = 2;
        spawner->minBlocks = 2;
        spawner->maxBlocks = 3;
    }
    auto* bars = flight->AddComponent<GameEventListener>();
    auto* lives = flight->AddComponent<SoulLives>();
    lives->lives = hardMode ? 2 : 3;
    look::Label(hint, "Drag to steer - the mate mirrors you", 24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    tracking->target = soul->gameObject();
    auto* platformCollider = static_cast<Collider*>(planeBox);
    for (SoulController* figure : {soul, static_cast<SoulController*>(mate)}) {
        figure->gm = rig.rules;
        figure->inputPlatform = platformCollider;
    }
    mate->main = soul->GetComponent<Collider>();
    centerDrag->target = soul->transform();
    // Each star taken gives back a quarter of the countdown's limit; in hard mode, where the
    // rows come twice a bar, 43 per cent of a bar at any tempo, so that even catching every
    // star loses a little time each bar.
    if (hardMode) {
        auto* reward = rig.game->AddComponent<BarReward>();
        reward->bars = 0.43f;
        starDrift->onTouch.AddListener(reward, &BarReward::Give);
    } else {
        PlayReward* reward = rig.AddReward(PlayReward::Gift::FRACTION_OF_LIMIT);
        reward->divisor = 4;
        starDrift->onTouch.AddListener(reward, &PlayReward::Give);
    }
    spawner->pooler = pooler;
    lineDisplay->front = lineFront->GetComponent<TextMesh>();
    lineDisplay->back = lineBack->GetComponent<TextMesh>();
    rig.lyricSpawner->pooler = pooler;
    spawner->lyrics = rig.lyricSpawner;
    bars->Event = library::NextBar();
    bars->Response.AddListener(spawner, &SoulSpawner::OnBar);
    lives->gm = rig.rules;
    rig.gate->gameInput = {centerDrag};
}

}  // namespace content
