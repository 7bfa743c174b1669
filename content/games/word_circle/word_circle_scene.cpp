/*
 * Builds the word circle scene in order: the objects, their components and values, then the
 * references between them. In play, UIWordCircle on the wheel works with the text group on the
 * ring, the word generator and the rig's rules, while the chime beside it only watches the score.
 * The word list is chosen once, from the song loaded while the scene is built, so that song has to
 * be settled first.
 */
#include <fmt/format.h>

#include <string>
#include <vector>

#include "content/games/word_circle/score_chime.h"
#include "content/games/word_circle/word_circle.h"
#include "content/library.h"
#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/play_gate.h"
#include "game/games/shared/limit_follows_speed.h"
#include "game/games/word_circle/ui_text_group.h"
#include "game/games/word_circle/ui_word_circle.h"
#include "game/music/music_randomizer.h"
#include "game/services/sound_handler.h"
#include "game/words/word_generator.h"

namespace content {
namespace {

// Sets both how many letter objects are made and the count UITextGroup is given, so that the two
// agree.
constexpr int kRingSlots = 8;

}  // namespace

void BuildWordCircle(const std::string& scene, bool hardMode) {
    const Color wedgeColor = hardMode ? look::kSecondary : look::kPrimary;
    GameSceneSetup setup;
    setup.scene = scene;
    setup.hardMode = hardMode;
    setup.lead = wedgeColor;
    setup.descriptions = {"the risk was still worth it",  "so close to the chorus",
                          "the words will wait for you",  "every letter counts",
                          "the wedge got away this time", "one more verse?"};
    GameScene rig = BeginGameScene(setup);

    // Objects
    GameObject* floor = CreatePrimitive(PrimitiveType::PLANE, "Stage Floor");
    GameObject* words = GameObject::Create("Words");
    AddGameScreen(rig);
    GameObject* screen = rig.screen;
    // WordCircleBot finds "Dial" and "Wheel" by name: it reads the circle from the wheel and taps
    // the dial's centre. With either one renamed it would return without a tap.
    GameObject* dial = look::Box(screen, "Dial", {0.5f, 0.57f}, {660, 660});
    GameObject* rim = look::Node(dial, "Rim", {0, 0}, {1, 1});
    // The inset is 0.012 of 660, about 8 units on each side, which leaves the rim showing as a
    // thin border.
    GameObject* track = look::Node(dial, "Track", {0.012f, 0.012f}, {0.988f, 0.988f});
    GameObject* wheel = look::Node(dial, "Wheel", {0, 0}, {1, 1});
    GameObject* hub = look::Node(dial, "Hub", {0.225f, 0.225f}, {0.775f, 0.775f});
    GameObject* wordCaption = look::Node(hub, "Caption", {0, 0.66f}, {1, 0.78f});
    GameObject* word = look::Node(hub, "Word", {0.02f, 0.44f}, {0.98f, 0.66f});
    GameObject* ring = look::Node(dial, "Ring", {0, 0}, {1, 1});
    std::vector<GameObject*> slots;
    for (int i = 0; i < kRingSlots; ++i)
        slots.push_back(look::Node(ring, fmt::format("Letter {}", i + 1), {0, 0}, {0, 0}));
    GameObject* lastCaption = look::Node(hub, "Last Caption", {0, 0.26f}, {1, 0.36f});
    GameObject* lastWord = look::Node(hub, "Last Word", {0.05f, 0.12f}, {0.95f, 0.26f});
    GameObject* hint = look::Box(screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    // Components and values
    floor->transform()->localPosition = {0, 0, 50};
    floor->transform()->localScale = {12, 1, 12};
    // The plane primitive comes with its MeshRenderer, so it is fetched here and not added.
    auto* floorLook = floor->GetComponent<MeshRenderer>();
    floorLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(40, 30, 92), Color::Rgb255(52, 40, 112));
    floorLook->material.mainTextureScale = {60, 60};

    auto* generator = words->AddComponent<RealWordGenerator>();

    look::Fill(rim, look::kCardLight)->sprite = look::Disc();
    look::Fill(track, look::kTrack)->sprite = look::Disc();
    Image* wheelImage = look::Fill(wheel, {wedgeColor.r, wedgeColor.g, wedgeColor.b, 0.8f});
    wheelImage->sprite = look::Disc();
    wheelImage->type = Image::Type::FILLED;
    wheelImage->fillMethod = Image::FillMethod::RADIAL_360;
    // The origin is a plain int whose meaning depends on the fill method: an Origin360 value
    // belongs with RADIAL_360, so change the two together.
    wheelImage->fillOrigin = static_cast<int>(Image::Origin360::RIGHT);
    wheelImage->fillClockwise = true;
    auto* circle = wheel->AddComponent<UIWordCircle>();
    // A hit is heard: the effect the rising letters' taken letter plays.
    auto* chime = wheel->AddComponent<ScoreChime>();
    auto* chimeSound = wheel->AddComponent<SoundHandler>();
    look::Fill(hub, look::kBackground)->sprite = look::Disc();
    look::Label(wordCaption, "YOUR WORD", 24, look::kInkSoft);
    Text* wordText = look::Label(word, "", 56, look::kAccent);
    wordText->wrap = false;
    for (GameObject* slot : slots) {
        Text* letter = look::Label(slot, "A", 56, look::kInk);
        letter->wrap = false;
    }
    auto* letters = ring->AddComponent<UITextGroup>();
    letters->letterCount = kRingSlots;
    letters->rectSize = 0.17f;
    // One and a half times the 56 that the slots' labels are made with.
    letters->glowSize = 84;
    letters->glowClr = look::kAccent;
    look::Label(lastCaption, "LAST WORD", 20, look::kInkSoft);
    Text* lastText = look::Label(lastWord, "", 32, look::kInk);
    lastText->wrap = false;
    look::Label(hint, "Tap when the wedge covers the glowing letter", 24, look::kInkSoft);

    // The rig's rules, game and gate are read only below this call, whereas its screen was already
    // in use from AddGameScreen on.
    FinishGameScene(rig);

    // References
    generator->wordsList = library::WordListsFor(MusicRandomizer::loadedSong);
    generator->gm = rig.rules;
    circle->grouping = letters;
    circle->generator = generator;
    circle->gm = rig.rules;
    // Hard mode's countdown holds nine tenths of its limit over the speed factor: the wedge soon
    // has too far to turn to the next letter, however well it is tapped, yet a good player
    // still finishes a few words.
    if (hardMode) rig.game->AddComponent<LimitFollowsSpeed>()->share = 0.9f;
    letters->word = wordText;
    letters->lastWord = lastText;
    chime->handler = chimeSound;
    // Only the circle is handed to the gate as game input. The chime is not, and checks
    // GameManager::isPaused for itself.
    rig.gate->gameInput = {circle};
}

}  // namespace content
