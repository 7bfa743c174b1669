#include <fmt/format.h>

#include <string>

#include "content/games/cards/cards.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/play_reward.h"
#include "game/games/cards/cap_drop.h"
#include "game/games/cards/card.h"
#include "game/games/cards/card_manager.h"
#include "game/games/cards/match_handler.h"
#include "game/lyrics/lyric_bounds.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_node.h"
#include "game/lyrics/lyric_particle.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/music_timing.h"
#include "game/services/camera_tracking_circle.h"
#include "game/services/object_pooler.h"
#include "game/services/screen_camera_adjustment.h"
#include "game/services/sound_handler.h"

namespace content {
namespace {

constexpr const char* kCardTag = "card";
// The cards' height: they hover over their shadows on the floor.
constexpr float kCardHeight = 0.7f;
// The middle of the 4 x 4 grid (cards 2 apart in x, 4 apart in z).
constexpr Vector3 kGridMiddle{3, 0, 6};
// Where the camera looks: beyond the middle, so that the grid sits low on the screen, clear
// of the HUD.
constexpr Vector3 kLookAt{3, 0, 9};
// A knocked cap gives back an eleventh of the limit (a second in normal mode): less than the
// first intervals between caps, so even a player who knocks off every cap loses time until
// the caps come once a second, and one who falls behind runs out. Hard mode gives a little
// less of its shorter limit, which only the quickest outlast for half a minute.
constexpr float kCapsPerLimit = 11;
constexpr float kCapsPerLimitHard = 8;

/// Hands the song's lyric sheet and tempo to the `LyricNode` beside it as the scene wakes: the
/// song is picked (at random, if the menu chose none) only as the scene is created, after it
/// was built. Add it before the node, on the same object.
class SongLyricFeed : public Component {
  public:
    Ref<LyricSpawner> spawner;
    Ref<MusicTiming> clock;
    Ref<LyricNode> node;

    void Awake() override {
        LyricNode* n = node.get();
        if (!n) return;
        if (spawner) n->lyrics = spawner->lyrics;
        if (clock) n->songTempo = clock->tempo;
    }
};

MeshRenderer* AddMesh(GameObject* o, std::shared_ptr<const Mesh> mesh, Color color) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material.color = color;
    return r;
}

GameObject* TemplateChild(GameObject* parent, const std::string& name) {
    GameObject* child = GameObject::CreateTemplate(name);
    child->transform()->SetParent(parent->transform(), false);
    return child;
}

}  // namespace

void BuildCards(const std::string& scene, bool hardMode) {
    const Color cardColor = hardMode ? look::kSecondary : look::kPrimary;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = cardColor;
    setup.showCards = true;
    setup.descriptions = {"the caps came down like rain", "sixteen cards, one pair of hands",
                          "the chorus outran your taps",  "every cap has its beat",
                          "the grid filled up this time", "one more round?"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* floor = CreatePrimitive(PrimitiveType::PLANE, "Stage Floor");
    GameObject* lookAt = GameObject::Create("Camera Aim");
    GameObject* cards = GameObject::Create("Card Grid");
    GameObject* hub = GameObject::Create("Match Handler");
    GameObject* card = GameObject::CreateTemplate("Card");
    GameObject* shadow = TemplateChild(card, "Shadow");
    GameObject* cap = TemplateChild(card, "Cap");
    GameObject* capTop = TemplateChild(cap, "Top");
    GameObject* popUp = GameObject::CreateTemplate("Lyric Pop-up");
    GameObject* popBack = TemplateChild(popUp, "Back");
    GameObject* popFront = TemplateChild(popUp, "Front");
    AddGameScreen(rig);
    GameObject* hint = look::Box(rig.screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    // Components and values
    GameObject* camera = rig.camera->gameObject();
    camera->transform()->SetEulerAngles({30, 0, 0});
    auto* fit = camera->AddComponent<ScreenCameraAdjustment>();
    fit->baseFOV = 66;
    auto* aim = camera->AddComponent<CameraTrackingCircle>();
    aim->mode = CameraTrackingCircle::TrackingMode::DIRECT;
    lookAt->transform()->localPosition = kLookAt;
    // The rig's lyric line and equalizer, moved to sit in front of and behind the grid.
    if (GameObject* lyrics = GameObject::Find("Lyrics"))
        lyrics->transform()->localPosition = {kGridMiddle.x, 0, -5};
    // Seen from this far back the line would read at under 20 pixels; the longest lines still
    // fit across the grid.
    if (GameObject* groundLyrics = GameObject::Find("Ground Lyrics"))
        groundLyrics->transform()->localScale = Vector3::one() * 1.4f;
    if (GameObject* equalizer = GameObject::Find("Equalizer"))
        equalizer->transform()->localPosition = {kGridMiddle.x, 0, 0};

    floor->transform()->localPosition = {kGridMiddle.x, -0.02f, kGridMiddle.z};
    floor->transform()->localScale = {8, 1, 8};
    auto* floorLook = floor->GetComponent<MeshRenderer>();
    floorLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(40, 30, 92), Color::Rgb255(52, 40, 112));
    floorLook->material.mainTextureScale = {40, 40};

    cards->transform()->localPosition = {0, kCardHeight, 0};
    auto* pooler = cards->AddComponent<ObjectPooler>();
    pooler->allPools = {{kCardTag, card, 16}, {Card::lyricTag, popUp, 12}};
    auto* manager = cards->AddComponent<CardManager>();
    manager->cardTag = kCardTag;
    auto* sounds = cards->AddComponent<SoundHandler>();

    auto* handler = hub->AddComponent<MatchHandler>();
    auto* feed = hub->AddComponent<SongLyricFeed>();
    auto* node = hub->AddComponent<LyricNode>();
    node->isLoop = true;

    // The card: a flat tile in its state's colour, a soft shadow on the floor below it and a
    // gold cap that drops onto it. The shadow has a still animator of its own, so that the
    // card's hop leaves it on the floor.
    auto* collider = card->AddComponent<BoxCollider>();
    // Up to the cap's top and no higher, so that it never hides the row behind.
    collider->center = {0, 0.2f, 0};
    collider->size = {1.8f, 0.6f, 3.6f};
    auto* pose = card->AddComponent<Animator>();
    pose->poses = {{"Grounded", Animator::PoseType::BOB, 0.06f, 0.7f, 0.3f},
                   {"JumpUp", Animator::PoseType::BOB, 0.9f, 2, 0.42f}};
    auto* tile = card->AddComponent<Card>();
    tile->activeClr = cardColor;
    tile->passiveClr = look::kCardLight;
    MeshRenderer* shadowLook =
        AddMesh(shadow, Mesh::Box({2, 0.02f, 3.8f}), {0.02f, 0, 0.08f, 0.6f});
    shadowLook->material.lit = false;
    shadow->AddComponent<Animator>();
    AddMesh(card, Mesh::Box({1.7f, 0.24f, 3.4f}), look::kCardLight);
    cap->transform()->localPosition = {0, 0.26f, 0};
    AddMesh(cap, Mesh::Cylinder(0.62f, 0.28f), look::kAccent);
    cap->AddComponent<CapDrop>();
    capTop->transform()->localPosition = {0, 0.15f, 0};
    // The cap's centre is a deeper amber of its own: a pale centre read as a tap mark, the
    // colour of the coach's finger and the hint line.
    AddMesh(capTop, Mesh::Cylinder(0.42f, 0.04f), Color::Rgb255(214, 128, 36));

    auto* popDisplay = popUp->AddComponent<LyricDisplay>();
    popDisplay->textSize = 64;
    popDisplay->multiplier = 2.6f;
    auto* rise = popUp->AddComponent<LyricParticle>();
    rise->speed = 3;
    // Over the grid, not past its sides, and gone before the HUD.
    auto* popBounds = popUp->AddComponent<LyricBounds>();
    popBounds->xMin = 1.5f;
    popBounds->xMax = 4.5f;
    popBounds->yMax = 7;
    popBack->transform()->localPosition = {0.03f, -0.03f, 0.01f};
    for (GameObject* o : {popBack, popFront}) {
        auto* mesh = o->AddComponent<TextMesh>();
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->alignment = TextAlignment::CENTER;
        mesh->color = o == popFront ? look::kAccent : look::kInkDark;
    }

    look::Label(hint, "Tap the capped cards to knock their caps off", 24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    aim->target = lookAt;
    manager->pooler = pooler;
    manager->handler = handler;
    manager->cam = rig.camera;
    manager->onPassiveCardsChanged.AddListener(
        [] { GameManager::ResetCounter(CardManager::passiveCards, CardManager::totalCards); });
    handler->manager = manager;
    if (GameObject* lyrics = GameObject::Find("Lyrics"))
        feed->spawner = lyrics->GetComponent<LyricSpawner>();
    feed->clock = rig.music->GetComponent<MusicTiming>();
    feed->node = node;
    tile->cap = cap;
    tile->rend = card->GetComponent<MeshRenderer>();
    tile->anim = pose;
    PlayReward* reward = rig.AddReward(PlayReward::Gift::FRACTION_OF_LIMIT);
    reward->divisor = hardMode ? kCapsPerLimitHard : kCapsPerLimit;
    tile->onCapOff.AddListener(reward, &PlayReward::Give);
    tile->onCapOff.AddListener(tile, &Card::Jump);
    tile->onCapOff.AddListener(sounds, &SoundHandler::PlaySoftSFX, std::string("Action"));
    popDisplay->front = popFront->GetComponent<TextMesh>();
    popDisplay->back = popBack->GetComponent<TextMesh>();
    rise->player = camera->transform();
}

}  // namespace content
