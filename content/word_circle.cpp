/*
 * Builds the word circle game's scene: stage, music, lyrics, game screen, pause panel and game
 * over panel. It works in three passes, first the objects, then their components and values, then
 * the references between them, so each pointer handed over in the last pass already exists. The
 * music object's audio source is shared by the clock and the analyzer, and the equalizer is
 * pointed at that object. One `GameManager` is shared by the word generator, the wheel and the
 * buttons.
 */
#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/library.h"
#include "content/look.h"
#include "content/scenes.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/ad_manager.h"
#include "game/core/game_manager.h"
#include "game/games/word_circle/ui_text_group.h"
#include "game/games/word_circle/ui_word_circle.h"
#include "game/games/words/word_generator.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/audio_analyzer.h"
#include "game/music/music_randomizer.h"
#include "game/music/music_timing.h"
#include "game/music/vizual.h"
#include "game/music/vizualizer.h"
#include "game/ui/game_over_texts.h"
#include "game/ui/meter_ui.h"
#include "game/ui/score_ui.h"

namespace content {
namespace {

// Sets both the number of letter objects under the ring and the count told to their group, so the
// two cannot drift apart.
constexpr int kRingSlots = 8;
// Two bars for each of the analyzer's eight bands. A change here must go with the analyzer's band
// count and the divisor 7 in the bars' colours.
constexpr int kEqualizerBars = 16;

/// A centred button pair on a panel card: the first in the lead colour.
std::pair<Button*, Button*> PanelButtons(GameObject* card, const std::string& first,
                                         const std::string& second, float y) {
    // The buttons are 250 wide and centred 135 to either side of the middle, so each inner edge is
    // 10 from it and the gap is 20. The height `y` is measured from the card's bottom edge.
    Button* a = look::MakeButton(card, first + " Button", first, {0.5f, 0}, {250, 100}, {-135, y},
                                 look::kPrimary, 40);
    Button* b = look::MakeButton(card, second + " Button", second, {0.5f, 0}, {250, 100}, {135, y},
                                 look::kNeutral, 40);
    return {a, b};
}

}  // namespace

// `MusicRandomizer::loadedSong` must already hold the player's choice when this is called, because
// the audio is read from it right away. A song that cannot be read is logged and does not stop the
// build. Within this function, hard mode changes only colours and the mode badge; the rest is up
// to `GameManager`, which is given the flag.
void BuildWordCircle(bool hardMode) {
    BuildKeepers();
    // Only the song this game will play is read (all of them when it picks one at random).
    for (const std::string& error : library::LoadSongAudio(MusicRandomizer::loadedSong))
        Log::Error("Content: {}; the song is silent", error);
    const Color wedgeColor = hardMode ? look::kSecondary : look::kPrimary;

    // Objects
    GameObject* camera = GameObject::Create("Main Camera");
    GameObject* sun = GameObject::Create("Sun");
    GameObject* floor = CreatePrimitive(PrimitiveType::PLANE, "Stage Floor");
    GameObject* music = GameObject::Create("Music");
    GameObject* lyrics = GameObject::Create("Lyrics");
    GameObject* groundLyrics = GameObject::Create("Ground Lyrics");
    GameObject* lyricFront = GameObject::Create("Front");
    GameObject* lyricBack = GameObject::Create("Back");
    GameObject* equalizer = GameObject::Create("Equalizer");
    std::vector<GameObject*> bars;
    for (int i = 0; i < kEqualizerBars; ++i) {
        GameObject* bar = GameObject::Create(fmt::format("Bar {}", i + 1));
        GameObject* block = CreatePrimitive(PrimitiveType::CUBE, "Block");
        // The block hangs under its bar so that the visualizer can work on the bar's transform
        // while the block keeps its own offset and scale beneath it.
        block->transform()->SetParent(bar->transform(), false);
        bar->transform()->SetParent(equalizer->transform(), false);
        bars.push_back(bar);
    }
    GameObject* game = GameObject::Create("Game");
    GameObject* words = GameObject::Create("Words");

    GameObject* screen = look::UiRoot("Game Screen");
    GameObject* hud = look::Node(screen, "HUD", {0, 0}, {1, 1});
    GameObject* scoreCaption =
        look::Node(hud, "Score Caption", {0, 1}, {0.5f, 1}, {40, -70}, {0, -30});
    GameObject* score = look::Node(hud, "Score", {0, 1}, {0.5f, 1}, {40, -160}, {0, -66});
    GameObject* best = look::Box(hud, "Best", {0.5f, 1}, {300, 44}, {0, -122});
    GameObject* mode = look::Box(hud, "Mode", {0.5f, 1}, {180, 52}, {0, -62});
    Button* pause = look::MakeButton(hud, "Pause Button", "II", {1, 1}, {96, 96}, {-88, -78},
                                     look::kNeutral, 40);
    // The back is 10 units larger than the fill both ways and shares its centre, which leaves a
    // border of 5 around the time bar.
    GameObject* timeBack = look::Box(hud, "Time Back", {0.5f, 1}, {670, 30}, {0, -196});
    GameObject* timeFill = look::Box(hud, "Time Fill", {0.5f, 1}, {660, 20}, {0, -196});
    // The dial is a square of 660 units, and the parts inside it are anchored by fractions of
    // their parent, so changing this one size scales their boxes together. Font sizes are fixed
    // numbers and would not follow.
    GameObject* dial = look::Box(screen, "Dial", {0.5f, 0.57f}, {660, 660});
    GameObject* rim = look::Node(dial, "Rim", {0, 0}, {1, 1});
    // Inset by 1.2 % of 660, about 8 units, which is the width of the rim left visible around the
    // track.
    GameObject* track = look::Node(dial, "Track", {0.012f, 0.012f}, {0.988f, 0.988f});
    GameObject* wheel = look::Node(dial, "Wheel", {0, 0}, {1, 1});
    // The hub spans 55 % of the dial, 363 units across. Between its edge and the track's edge lies
    // a band of about 140 units (radius 181.5 to 322).
    GameObject* hub = look::Node(dial, "Hub", {0.225f, 0.225f}, {0.775f, 0.775f});
    GameObject* wordCaption = look::Node(hub, "Caption", {0, 0.66f}, {1, 0.78f});
    GameObject* word = look::Node(hub, "Word", {0.02f, 0.44f}, {0.98f, 0.66f});
    GameObject* ring = look::Node(dial, "Ring", {0, 0}, {1, 1});
    std::vector<GameObject*> slots;
    // Both anchors are the same corner, so a slot has no extent or place of its own yet. The group
    // component on the ring is what holds the letters' size.
    for (int i = 0; i < kRingSlots; ++i)
        slots.push_back(look::Node(ring, fmt::format("Letter {}", i + 1), {0, 0}, {0, 0}));
    GameObject* lastCaption = look::Node(hub, "Last Caption", {0, 0.26f}, {1, 0.36f});
    GameObject* lastWord = look::Node(hub, "Last Word", {0.05f, 0.12f}, {0.95f, 0.26f});
    GameObject* hint = look::Box(screen, "Hint", {0.5f, 0}, {700, 40}, {0, 44});

    GameObject* pausePanel = look::Node(screen, "Pause Panel", {0, 0}, {1, 1});
    GameObject* pauseCard = look::Box(pausePanel, "Card", {0.5f, 0.5f}, {600, 480});
    GameObject* pauseTitle = look::Node(pauseCard, "Title", {0, 1}, {1, 1}, {0, -150}, {0, -50});
    GameObject* pauseText = look::Node(pauseCard, "About", {0, 1}, {1, 1}, {40, -260}, {-40, -160});

    GameObject* overPanel = look::Node(screen, "Game Over Panel", {0, 0}, {1, 1});
    GameObject* overCard = look::Box(overPanel, "Card", {0.5f, 0.5f}, {650, 900});
    GameObject* overTitle = look::Node(overCard, "Title", {0, 1}, {1, 1}, {0, -140}, {0, -50});
    GameObject* overText =
        look::Node(overCard, "Description", {0, 1}, {1, 1}, {40, -230}, {-40, -145});
    GameObject* overScore = look::Node(overCard, "Score", {0, 1}, {1, 1}, {0, -350}, {0, -250});
    GameObject* overBest = look::Node(overCard, "High Score", {0, 1}, {1, 1}, {0, -420}, {0, -360});
    // Anchored to the card's bottom edge: from 190 to 420 is 230 high, and the 650 wide card less
    // 40 on each side is 570. These must match the {570, 230} given to its `look::Card` below. The
    // buttons, centred at 110 and 100 high, end at 160, so 30 units stay free between them.
    GameObject* promo = look::Node(overCard, "Promotion", {0, 0}, {1, 0}, {40, 190}, {-40, 420});
    // Centred at 110 and 180 wide, the cover runs from 20 to 200. The text beside it starts at
    // 220, so the gaps on both sides of the cover are 20.
    GameObject* cover = look::Box(promo, "Cover", {0, 0.5f}, {180, 180}, {110, 0});
    GameObject* promoText = look::Node(promo, "Text", {0, 0}, {1, 1}, {220, 20}, {-20, -20});

    // Components and values
    camera->tag = "MainCamera";
    camera->transform()->localPosition = {0, 2, -6};
    // Looking up a little: the stage floor fills the bottom quarter, the sky holds the dial.
    camera->transform()->SetEulerAngles({-15, 0, 0});
    auto* cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 60;
    cam->backgroundColor = look::kBackground;
    sun->transform()->SetEulerAngles({55, -20, 0});
    sun->AddComponent<Light>()->intensity = 0.8f;

    floor->transform()->localPosition = {0, 0, 50};
    floor->transform()->localScale = {12, 1, 12};
    auto* floorLook = floor->GetComponent<MeshRenderer>();
    floorLook->material.mainTexture =
        Texture::Checker(64, 2, Color::Rgb255(40, 30, 92), Color::Rgb255(52, 40, 112));
    floorLook->material.mainTextureScale = {60, 60};

    auto* song = music->AddComponent<AudioSource>();
    // The source has no clip at this point. The songs go to the randomizer in the last pass, so
    // playback must not begin by itself.
    song->playOnAwake = false;
    song->loop = true;
    auto* analyzer = music->AddComponent<AudioAnalyzer>();
    // 256 bins give eight bands one natural band each, the bass in band 0.
    analyzer->numberOfSamples = 256;
    analyzer->fftWindow = FFTWindow::BLACKMAN;
    analyzer->bandCountNum = AudioAnalyzer::BandCount::Eight;
    auto* clock = music->AddComponent<MusicTiming>();
    auto* songs = music->AddComponent<MusicRandomizer>();

    auto* spawner = lyrics->AddComponent<LyricSpawner>();
    groundLyrics->transform()->SetParent(lyrics->transform(), false);
    groundLyrics->transform()->localPosition = {0, 0.5f, 3};
    // The back copy sits just behind and below the front one: the line's shadow.
    lyricBack->transform()->SetParent(groundLyrics->transform(), false);
    lyricBack->transform()->localPosition = {0.025f, -0.03f, 0.01f};
    lyricFront->transform()->SetParent(groundLyrics->transform(), false);
    // Both copies get the same anchor and alignment and differ only in colour. If one were set up
    // differently, the shadow would no longer line up with the text.
    for (GameObject* o : {lyricBack, lyricFront}) {
        auto* mesh = o->AddComponent<TextMesh>();
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->alignment = TextAlignment::CENTER;
        mesh->color = o == lyricFront ? look::kInk : look::kInkDark;
    }
    auto* display = groundLyrics->AddComponent<LyricDisplay>();
    display->textSize = 64;
    display->multiplier = 1.8f;

    // Two bars a band, mirrored: the bass in the middle, the highs at the sides.
    for (int i = 0; i < kEqualizerBars; ++i) {
        // Even bars go left and odd ones right: bars 0 and 1 are band 0 at x = -1.3 and 1.3, bars
        // 14 and 15 are band 7 at -19.5 and 19.5. The half added to the band keeps the spacing at
        // 2.6 across the middle too, and blocks 1.8 wide leave gaps of 0.8.
        const int band = i / 2;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float x = side * (0.5f + float(band)) * 2.6f;
        bars[size_t(i)]->transform()->localPosition = {x, 0, 30};
        GameObject* block = bars[size_t(i)]->transform()->GetChild(0)->gameObject();
        block->transform()->localPosition = {0, 0.5f, 0};
        block->transform()->localScale = {1.8f, 2, 0.5f};
        auto* blockLook = block->GetComponent<MeshRenderer>();
        // Band 0 takes the wedge's colour and band 7, the last, the full accent, with even steps
        // between. The alpha is set afterwards because this assignment replaces the whole colour.
        blockLook->material.color = Color::Lerp(wedgeColor, look::kAccent, float(band) / 7);
        blockLook->material.color.a = 0.9f;
        // Unlit, so the bars show these colours whatever the sun's angle or strength.
        blockLook->material.lit = false;
        auto* node = bars[size_t(i)]->AddComponent<SizeVizual>();
        node->y = true;
        node->minAmount = 0.2f;
        node->maxAmount = 2.5f;
    }
    auto* visualizer = equalizer->AddComponent<Vizualizer>();
    visualizer->fxMultiplier = 3;

    auto* rules = game->AddComponent<GameManager>();
    rules->hardMode = hardMode;
    auto* ads = game->AddComponent<AdManager>();
    auto* generator = words->AddComponent<RealWordGenerator>();

    look::Label(scoreCaption, "SCORE", 26, look::kInkSoft, TextAnchor::LOWER_LEFT);
    auto* scoreUi = score->AddComponent<ScoreUI>();
    Text* scoreText = look::Label(score, "0", 84, look::kInk, TextAnchor::UPPER_LEFT);
    auto* bestUi = best->AddComponent<HighScoreUI>();
    Text* bestText = look::Label(best, "", 30, look::kAccent);
    // Both states use the same colour here, so on the HUD a new best is told apart by its words
    // alone. The game over panel uses two colours for the same component.
    bestUi->noHSPrefix = "Best";
    bestUi->prefix = "New best!";
    bestUi->noHighScoreColor = look::kAccent;
    bestUi->highScoreColor = look::kAccent;
    look::Card(mode, {180, 52}, 26, hardMode ? look::kSecondary : look::kCardLight);
    look::Label(look::Node(mode, "Label", {0, 0}, {1, 1}), hardMode ? "HARD" : "NORMAL", 28,
                hardMode ? look::kInkDark : look::kInk);
    look::Card(timeBack, {670, 30}, 15, look::kCard);
    // As a filled image the bar keeps its full box, and only the share drawn changes. That is why
    // the timer is handed the image itself in the last pass.
    Image* timeImage = look::Card(timeFill, {660, 20}, 10, look::kSecondary);
    timeImage->type = Image::Type::FILLED;
    timeImage->fillMethod = Image::FillMethod::HORIZONTAL;
    auto* timer = timeFill->AddComponent<TimerUI>();
    timer->highColor = look::kSecondary;
    timer->lowColor = look::kWarning;

    // The dial's parts are square boxes, and the disc sprite is what makes them round.
    look::Fill(rim, look::kCardLight)->sprite = look::Disc();
    look::Fill(track, look::kTrack)->sprite = look::Disc();
    // Slightly transparent, so the track behind still shows through the wedge.
    Image* wheelImage = look::Fill(wheel, {wedgeColor.r, wedgeColor.g, wedgeColor.b, 0.8f});
    wheelImage->sprite = look::Disc();
    // The wedge is a full disc of which only a slice is drawn, starting at the right and running
    // clockwise. Changing the origin or the direction moves the slice against the letters on the
    // ring, so `UIWordCircle` and the letter group must agree with it.
    wheelImage->type = Image::Type::FILLED;
    wheelImage->fillMethod = Image::FillMethod::RADIAL_360;
    wheelImage->fillOrigin = static_cast<int>(Image::Origin360::RIGHT);
    wheelImage->fillClockwise = true;
    auto* circle = wheel->AddComponent<UIWordCircle>();
    look::Fill(hub, look::kBackground)->sprite = look::Disc();
    look::Label(wordCaption, "YOUR WORD", 24, look::kInkSoft);
    Text* wordText = look::Label(word, "", 56, look::kAccent);
    // A long word must stay on one line, as the hub leaves room for a single one between the
    // captions.
    wordText->wrap = false;
    for (GameObject* slot : slots) {
        Text* letter = look::Label(slot, "A", 56, look::kInk);
        letter->wrap = false;
    }
    auto* letters = ring->AddComponent<UITextGroup>();
    letters->letterCount = kRingSlots;
    letters->rectSize = 0.17f;
    // Half as large again as the 56 the slots are given above, so the glowing letter stands out by
    // size as well as by colour.
    letters->glowSize = 84;
    letters->glowClr = look::kAccent;
    look::Label(lastCaption, "LAST WORD", 20, look::kInkSoft);
    Text* lastText = look::Label(lastWord, "", 32, look::kInk);
    lastText->wrap = false;
    look::Label(hint, "Tap when the wedge covers the glowing letter", 24, look::kInkSoft);

    look::Fill(pausePanel, look::kShade, true);
    look::Card(pauseCard, {600, 480}, 44, look::kCard, true);
    look::Label(pauseTitle, "Paused", 64, look::kInk);
    look::Label(pauseText, "The countdown waits for you.", 30, look::kInkSoft);
    auto [resume, pauseHome] = PanelButtons(pauseCard, "Resume", "Home", 110);
    // Switched off only once its contents are in place. The components inside still exist and get
    // their references below like the others.
    pausePanel->SetActive(false);

    look::Fill(overPanel, look::kShade, true);
    look::Card(overCard, {650, 900}, 48, look::kCard, true);
    look::Label(overTitle, "Game Over", 72, look::kInk);
    auto* description = overText->AddComponent<GameOverDescription>();
    Text* descriptionText = look::Label(overText, "", 32, look::kInkSoft);
    description->descriptions = {"the risk was still worth it",  "so close to the chorus",
                                 "the words will wait for you",  "every letter counts",
                                 "the wedge got away this time", "one more verse?"};
    // The same component as the HUD's score, but with its prefix switched on: here no separate
    // caption stands above the number.
    auto* finalScore = overScore->AddComponent<ScoreUI>();
    Text* finalScoreText = look::Label(overScore, "", 60, look::kInk);
    finalScore->showPrefix = true;
    finalScore->prefix = "Score";
    auto* finalBest = overBest->AddComponent<HighScoreUI>();
    Text* finalBestText = look::Label(overBest, "", 36, look::kInkSoft);
    finalBest->noHSPrefix = "High score";
    finalBest->prefix = "New high score!";
    finalBest->noHighScoreColor = look::kInkSoft;
    finalBest->highScoreColor = look::kAccent;
    look::Card(promo, {570, 230}, 30, look::kCardLight);
    Image* coverImage = look::Fill(cover, Color::white());
    auto* promotion = promoText->AddComponent<GameOverPromo>();
    Text* promotionText = look::Label(promoText, "", 30, look::kInk, TextAnchor::MIDDLE_LEFT);
    promotion->projects = library::Promotions();
    auto [replay, overHome] = PanelButtons(overCard, "Replay", "Home", 110);
    overPanel->SetActive(false);

    // References
    songs->songs = library::Songs();
    songs->lyricSpawner = spawner;
    songs->timing = clock;
    // The clock and the analyzer must share this one source: with two, the beat and the equalizer
    // could follow different sound.
    clock->src = song;
    clock->nextBar = library::NextBar();
    clock->analyzer = analyzer;
    analyzer->audSrc = song;
    spawner->groundLyrics = display;
    display->front = lyricFront->GetComponent<TextMesh>();
    display->back = lyricBack->GetComponent<TextMesh>();
    visualizer->musicObj = music;
    // The list keeps the order of creation, left and right bar of band 0 first. No band number is
    // set on a bar here, so this order has to match the positions and colours chosen above.
    for (GameObject* bar : bars)
        visualizer->nodes.emplace_back(bar->GetComponent<SizeVizual>());
    // Each bar moves its own transform and not the block's, whose offset and scale were set by
    // hand above.
    for (GameObject* bar : bars)
        bar->GetComponent<SizeVizual>()->nodes = {bar->transform()};

    rules->ads = ads;
    // The rules get both panels directly, as objects, so they need no lookup by name while the
    // panels are inactive.
    rules->gameOver = overPanel;
    rules->pauseMenu = pausePanel;
    generator->wordsList = library::WordLists();
    generator->gm = rules;

    scoreUi->txt = scoreText;
    bestUi->txt = bestText;
    timer->imgs = {timeImage};
    // The wheel reaches the letters, the words and the rules through these three pointers. Nothing
    // here gives the rules a pointer back to the wheel.
    circle->grouping = letters;
    circle->generator = generator;
    circle->gm = rules;
    // These two texts sit in the hub and not under the ring, so the group is given them by
    // pointer, unlike the letter slots, which are children of its own object.
    letters->word = wordText;
    letters->lastWord = lastText;
    description->txt = descriptionText;
    finalScore->txt = finalScoreText;
    finalBest->txt = finalBestText;
    promotion->txt = promotionText;
    promotion->cover = coverImage;

    // All five buttons call the one `GameManager`, and both Home buttons share a handler, so
    // leaving works the same from the pause panel and from the game over panel.
    pause->onClick.AddListener(rules, &GameManager::PauseGame);
    resume->onClick.AddListener(rules, &GameManager::ResumeGame);
    pauseHome->onClick.AddListener(rules, &GameManager::GoHome);
    replay->onClick.AddListener(rules, &GameManager::ReplayGame);
    overHome->onClick.AddListener(rules, &GameManager::GoHome);
}

}  // namespace content
