#include "content/games/rising_letters/rising_letters.h"
#include "content/library.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/play_gate.h"
#include "game/games/rising_letters/letter_node.h"
#include "game/games/rising_letters/letter_spawner.h"
#include "game/games/shared/limit_follows_speed.h"
#include "game/music/music_randomizer.h"
#include "game/services/object_pooler.h"
#include "game/services/timer.h"
#include "game/words/word_generator.h"

namespace content {
namespace {

// A full group at the top speed: an eight-letter word and twice ten fillers.
constexpr int kPoolSize = 28;

// The letters rise from -4 to 10 at depths 0 and -2: the camera keeps that column between the
// HUD and the word panel.
constexpr Vector3 kCameraPosition{0, 3, -21};

/// The template every letter is cloned from: a text mesh with a dark copy behind it for
/// contrast, and the box that presses hit while the letter glows.
GameObject* LetterTemplate(Color glow) {
    GameObject* letter = GameObject::CreateTemplate("Letter");
    GameObject* shade = GameObject::CreateTemplate("Shade");
    shade->transform()->SetParent(letter->transform(), false);
    shade->transform()->localPosition = {0.07f, -0.07f, 0.05f};
    for (GameObject* o : {letter, shade}) {
        auto* mesh = o->AddComponent<TextMesh>();
        mesh->fontSize = 64;
        mesh->characterSize = 0.25f;
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->alignment = TextAlignment::CENTER;
        mesh->color = o == letter ? look::kInkSoft : look::kInkDark;
    }
    auto* box = letter->AddComponent<BoxCollider>();
    box->size = {1.8f, 1.8f, 0.6f};
    auto* node = letter->AddComponent<LetterNode>();
    node->glowClr = glow;
    node->tm = letter->GetComponent<TextMesh>();
    return letter;
}

}  // namespace

void BuildRisingLetters(const std::string& scene, bool hardMode) {
    const Color lead = hardMode ? look::kSecondary : look::kPrimary;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = lead;
    setup.descriptions = {"the letters floated away",   "spelled out in the stars",
                          "one more word for the road", "the glow moved on without you",
                          "every letter counts",        "up, up and away"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* wall = CreatePrimitive(PrimitiveType::PLANE, "Back Wall");
    GameObject* words = GameObject::Create("Words");
    GameObject* pool = GameObject::Create("Letter Pool");
    GameObject* spawnerObject = GameObject::Create("Letter Spawner");
    GameObject* letter = LetterTemplate(look::kAccent);
    AddGameScreen(rig);
    GameObject* screen = rig.screen;
    GameObject* panel = look::Box(screen, "Word Panel", {0.5f, 0}, {640, 170}, {0, 120});
    GameObject* caption = look::Node(panel, "Caption", {0, 0.64f}, {1, 0.92f});
    GameObject* word = look::Node(panel, "Word", {0.03f, 0.08f}, {0.97f, 0.66f});
    GameObject* hint = look::Box(screen, "Hint", {0.5f, 0}, {700, 40}, {0, 24});

    // Components and values
    Transform* cam = rig.camera->transform();
    cam->localPosition = kCameraPosition;
    cam->SetEulerAngles({0, 0, 0});
    // The lyric line runs near the camera, just above the word panel.
    GameObject::Find("Lyrics")->transform()->localPosition = {0, -1.3f, -13};

    // The equalizer stands low, so that its bars grow up behind the column, and faint, so that
    // the glowing letter, in the bars' own warm colours, stands out in front of them.
    GameObject* equalizer = GameObject::Find("Equalizer");
    equalizer->transform()->localPosition = {0, -8, 0};
    for (MeshRenderer* bar : equalizer->GetComponentsInChildren<MeshRenderer>())
        bar->material.color.a = 0.3f;
    // Behind the equalizer, which stands at depth 30.
    wall->transform()->localPosition = {0, 3, 40};
    wall->transform()->SetEulerAngles({-90, 0, 0});
    wall->transform()->localScale = {12, 1, 12};
    auto* wallLook = wall->GetComponent<MeshRenderer>();
    wallLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(34, 26, 80), Color::Rgb255(44, 34, 98));
    wallLook->material.mainTextureScale = {40, 40};
    wallLook->material.lit = false;

    auto* generator = words->AddComponent<RealWordGenerator>();

    auto* pooler = pool->AddComponent<ObjectPooler>();
    pooler->allPools.push_back({"letter", letter, kPoolSize});

    spawnerObject->transform()->localPosition = {0, LetterNode::startY, 0};
    auto* timer = spawnerObject->AddComponent<Timer>();
    auto* spawner = spawnerObject->AddComponent<LetterSpawner>();
    spawner->spawnSpeed = 1;
    spawner->xLimit = 5.5f;  // the screen's width, so fewer letters overlap

    look::Card(panel, {640, 170}, 36, look::kCard);
    look::Label(caption, "YOUR WORD", 24, look::kInkSoft);
    Text* wordText = look::Label(word, "", 64, look::kAccent);
    wordText->wrap = false;
    look::Label(hint, "Press the glowing letter to spell the word", 24, look::kInkSoft);

    FinishGameScene(rig);

    // References
    generator->wordsList = library::WordListsFor(MusicRandomizer::loadedSong);
    generator->gm = rig.rules;
    spawner->pooler = pooler;
    spawner->timer = timer;
    spawner->generator = generator;
    spawner->gm = rig.rules;
    // Hard mode: the countdown's limit is 70 per cent of the rules' and shrinks as the game
    // speeds up, and with it the time a finished word gives back, until even quick hands run
    // out.
    if (hardMode) rig.game->AddComponent<LimitFollowsSpeed>()->share = 0.7f;
    spawner->lastWord = wordText;
    rig.gate->gameInput = {spawner};
}

}  // namespace content
