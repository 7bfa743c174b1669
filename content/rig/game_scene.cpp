/*
 * Builds the parts that games have in common, in three calls that pass one GameScene along.
 * BeginGameScene fills it with pointers to the camera, music, lyrics, equalizer and rules;
 * AddGameScreen binds the HUD to those rules and stores the screen; FinishGameScene hangs the
 * pause and game-over panels on that screen. The later calls use the stored pointers without
 * testing them, so the order is fixed. Most builders create objects first, then components and
 * values, and link references last, when both ends exist.
 */
#include "content/rig/game_scene.h"

#include <fmt/format.h>

#include <utility>

#include "content/library.h"
#include "content/look.h"
#include "content/modules.h"
#include "content/rig/first_game_coach.h"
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
#include "game/core/last_life.h"
#include "game/core/play_gate.h"
#include "game/lyrics/lyric_display.h"
#include "game/lyrics/lyric_spawner.h"
#include "game/music/audio_analyzer.h"
#include "game/music/music_randomizer.h"
#include "game/music/music_timing.h"
#include "game/music/vizual.h"
#include "game/music/vizualizer.h"
#include "game/ui/counter_ui.h"
#include "game/ui/game_over_texts.h"
#include "game/ui/meter_ui.h"
#include "game/ui/score_ui.h"

namespace content {
namespace {

// The equalizer: two bars for each of the analyser's seven lowest bands. Its top band holds
// only the two highest bins (23.8-24 kHz), where the songs have nothing to show.
constexpr int kShownBands = 7;
// Seven bands make 14 bars, and a bar's index i is used the same way throughout: i / 2 is its
// band, and an even i is the left bar, an odd one the right.
constexpr int kEqualizerBars = 2 * kShownBands;
// Each band's gain, so that its loud moments (the tenth loudest frames of every song) reach
// about 2.2 of the bars' range [0.2, 2.5]: the bass is strong, the middle bands are weak, the
// hi-hats sit in band 6.
constexpr float kBandGain[kShownBands] = {1.7f, 3.2f, 6.8f, 12, 11, 3.5f, 1.4f};

/// A centred button pair on a panel card: the first in the lead colour.
std::pair<Button*, Button*> PanelButtons(GameObject* card, const std::string& first,
                                         const std::string& second, float y) {
    Button* a = look::MakeButton(card, first + " Button", first, {0.5f, 0}, {250, 100}, {-135, y},
                                 look::kPrimary, 40);
    Button* b = look::MakeButton(card, second + " Button", second, {0.5f, 0}, {250, 100}, {135, y},
                                 look::kNeutral, 40);
    return {a, b};
}

// Only the song this game will play is read (all of them when it picks one at random).
void LoadTheSong() {
    // A song that can't be read is logged and the build carries on, so the scene still comes up
    // without its audio.
    for (const std::string& error : library::LoadSongAudio(MusicRandomizer::loadedSong))
        Log::Error("Content: {}; the song is silent", error);
}

Camera* BuildCameraAndSun() {
    // Objects
    GameObject* camera = GameObject::Create("Main Camera");
    GameObject* sun = GameObject::Create("Sun");

    // Components and values
    camera->tag = "MainCamera";
    camera->transform()->localPosition = {0, 2, -6};
    // Looking up a little: the stage floor fills the bottom quarter, the sky holds the game.
    camera->transform()->SetEulerAngles({-15, 0, 0});
    auto* cam = camera->AddComponent<Camera>();
    // Taken as a vertical angle, 60 degrees tilted up by 15 reaches from 15 below the horizon to
    // 45 above it; changing either number moves the horizon, and with it the floor's share of the
    // view.
    cam->fieldOfView = 60;
    cam->backgroundColor = look::kBackground;
    sun->transform()->SetEulerAngles({55, -20, 0});
    sun->AddComponent<Light>()->intensity = 0.8f;
    return cam;
}

/// The song's source with its analyser and clock, and the randomiser that picks the song;
/// sets the scene's `music` and `analyzer`.
MusicRandomizer* BuildMusic(GameScene& scene) {
    GameObject* music = GameObject::Create("Music");
    auto* song = music->AddComponent<AudioSource>();
    song->playOnAwake = false;
    song->loop = true;
    auto* analyzer = music->AddComponent<AudioAnalyzer>();
    // 256 bins give eight bands one natural band each, the bass in band 0.
    analyzer->numberOfSamples = 256;
    analyzer->fftWindow = FFTWindow::BLACKMAN;
    // One band more than the equalizer shows. The gains in kBandGain go by band number, so another
    // count would put them on other frequencies.
    analyzer->bandCountNum = AudioAnalyzer::BandCount::Eight;
    auto* clock = music->AddComponent<MusicTiming>();
    auto* songs = music->AddComponent<MusicRandomizer>();

    songs->songs = library::Songs();
    // The randomiser leads to the clock, the clock to the source and the analyser, and the
    // analyser to that same source, so timing and bars follow one song.
    songs->timing = clock;
    clock->src = song;
    clock->nextBar = library::NextBar();
    clock->analyzer = analyzer;
    analyzer->audSrc = song;
    scene.music = music;
    scene.analyzer = analyzer;
    return songs;
}

/// The current line on the ground, with its shadow; sets the scene's `lyrics`.
LyricSpawner* BuildLyricLine(GameScene& scene) {
    // Objects
    GameObject* lyrics = GameObject::Create("Lyrics");
    GameObject* groundLyrics = GameObject::Create("Ground Lyrics");
    GameObject* lyricFront = GameObject::Create("Front");
    GameObject* lyricBack = GameObject::Create("Back");

    // Components and values
    auto* spawner = lyrics->AddComponent<LyricSpawner>();
    groundLyrics->transform()->SetParent(lyrics->transform(), false);
    groundLyrics->transform()->localPosition = {0, 0.5f, 3};
    // The back copy sits just behind and below the front one: the line's shadow.
    lyricBack->transform()->SetParent(groundLyrics->transform(), false);
    lyricBack->transform()->localPosition = {0.025f, -0.03f, 0.01f};
    lyricFront->transform()->SetParent(groundLyrics->transform(), false);
    // Both copies get the same anchor and alignment, so the shadow's letters stay in step with the
    // front's whatever the line's length; only the colour differs.
    for (GameObject* o : {lyricBack, lyricFront}) {
        auto* mesh = o->AddComponent<TextMesh>();
        mesh->anchor = TextAnchor::MIDDLE_CENTER;
        mesh->alignment = TextAlignment::CENTER;
        mesh->color = o == lyricFront ? look::kInk : look::kInkDark;
    }
    auto* display = groundLyrics->AddComponent<LyricDisplay>();
    display->textSize = 64;
    display->multiplier = 1.8f;

    // References
    spawner->groundLyrics = display;
    display->front = lyricFront->GetComponent<TextMesh>();
    display->back = lyricBack->GetComponent<TextMesh>();
    scene.lyrics = lyrics;
    return spawner;
}

/// The equalizer at the back of the stage, its bass bars in the game's lead colour.
GameObject* BuildEqualizer(Color lead, GameObject* music, const AudioAnalyzer& analyzer) {
    // Objects
    GameObject* equalizer = GameObject::Create("Equalizer");
    std::vector<GameObject*> bars;
    for (int i = 0; i < kEqualizerBars; ++i) {
        GameObject* bar = GameObject::Create(fmt::format("Bar {}", i + 1));
        // The cube is a child of an otherwise bare bar node, so the block keeps its own offset and
        // shape while SizeVizual works on the bar's transform.
        GameObject* block = CreatePrimitive(PrimitiveType::CUBE, "Block");
        block->transform()->SetParent(bar->transform(), false);
        bar->transform()->SetParent(equalizer->transform(), false);
        bars.push_back(bar);
    }

    // Components and values
    // Two bars a band, mirrored: the bass in the middle, the highs at the sides.
    for (int i = 0; i < kEqualizerBars; ++i) {
        // Bar 0 is band 0 on the left at x = -1.3 and bar 1 its mirror at 1.3; bars 12 and 13 are
        // band 6 at -16.9 and 16.9. Neighbours stand 2.6 apart, so blocks 1.8 wide leave gaps of
        // 0.8.
        const int band = i / 2;
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        const float x = side * (0.5f + float(band)) * 2.6f;
        bars[size_t(i)]->transform()->localPosition = {x, 0, 30};
        GameObject* block = bars[size_t(i)]->transform()->GetChild(0)->gameObject();
        // A unit cube made 2 high and lifted by 0.5 covers -0.5 to 1.5 in the bar's own space, so
        // a quarter of its height lies below the bar's origin.
        block->transform()->localPosition = {0, 0.5f, 0};
        block->transform()->localScale = {1.8f, 2, 0.5f};
        auto* blockLook = block->GetComponent<MeshRenderer>();
        // Dividing by 6, the last band's number, makes the blend run the full way: band 0 takes
        // the lead colour alone, band 3 an even mix and band 6 the accent alone. The casts keep it
        // from being a whole-number division.
        blockLook->material.color =
            Color::Lerp(lead, look::kAccent, float(band) / float(kShownBands - 1));
        blockLook->material.color.a = 0.9f;
        blockLook->material.lit = false;
        auto* node = bars[size_t(i)]->AddComponent<SizeVizual>();
        node->y = true;
        node->minAmount = 0.2f;
        node->maxAmount = 2.5f;
    }
    // One visualiser a band, for a gain of its own: a visualiser gives its nodes the bands in
    // order, two nodes a band, so each lists its band's two bars in their places and no others.
    std::vector<Vizualizer*> visualizers;
    for (int band = 0; band < kShownBands; ++band) {
        auto* visualizer = equalizer->AddComponent<Vizualizer>();
        visualizer->fxMultiplier = kBandGain[band];
        visualizers.push_back(visualizer);
    }

    // References
    for (int band = 0; band < kShownBands; ++band) {
        Vizualizer* visualizer = visualizers[size_t(band)];
        visualizer->musicObj = music;
        // Two places for each of the analyser's eight bands make 16, though each visualiser fills
        // only two: band 3 puts bars 6 and 7 in places 6 and 7. The rest stay empty references. A
        // bar in another place would follow another band.
        visualizer->nodes.resize(2 * size_t(AudioAnalyzer::BandsFor(analyzer.bandCountNum)));
        for (int side = 0; side < 2; ++side)
            visualizer->nodes[size_t(2 * band + side)] =
                bars[size_t(2 * band + side)]->GetComponent<SizeVizual>();
    }
    for (GameObject* bar : bars)
        bar->GetComponent<SizeVizual>()->nodes = {bar->transform()};
    return equalizer;
}

/// The rules object: `GameManager` with its adverts and the input gate; sets the scene's
/// `game`, `rules` and `gate`.
void BuildRules(GameScene& scene) {
    GameObject* game = GameObject::Create("Game");
    auto* rules = game->AddComponent<GameManager>();
    rules->hardMode = scene.setup.hardMode;
    auto* ads = game->AddComponent<AdManager>();
    auto* gate = game->AddComponent<PlayGate>();
    if (scene.setup.endOnLastLife) game->AddComponent<LastLifeEndsGame>()->gm = rules;
    rules->ads = ads;
    scene.game = game;
    scene.rules = rules;
    // The gate's list of input components is not filled here, because the game's own objects don't
    // exist yet; the game adds them once they do.
    scene.gate = gate;
}

}  // namespace

// Call this only after BeginGameScene has set game and rules, as neither is tested. Each call adds
// a separate component to the rules object, so a game can hold several rewards with different
// gifts.
PlayReward* GameScene::AddReward(PlayReward::Gift gift) {
    auto* reward = game->AddComponent<PlayReward>();
    reward->gift = gift;
    reward->gm = rules;
    return reward;
}

// The steps follow what they need: the audio is read before the randomiser gets its songs, and the
// equalizer comes after the music whose object and analyser it uses. The scene is returned by
// value, and a copy's pointers name the same objects.
GameScene BeginGameScene(const GameSceneSetup& setup) {
    GameScene scene;
    scene.setup = setup;
    CheckStandardModules(setup.scene.c_str());
    BuildKeepers();
    LoadTheSong();
    scene.camera = BuildCameraAndSun();
    MusicRandomizer* songs = BuildMusic(scene);
    scene.lyricSpawner = BuildLyricLine(scene);
    // The randomiser was built before the lyrics, so it can be given their spawner only now.
    songs->lyricSpawner = scene.lyricSpawner;
    scene.equalizer = BuildEqualizer(setup.lead, scene.music, *scene.analyzer);
    BuildRules(scene);
    return scene;
}

// Needs the rules from BeginGameScene for the pause button, and leaves screen and hud in the scene
// for the game's own UI and for FinishGameScene.
void AddGameScreen(GameScene& scene) {
    const bool hardMode = scene.setup.hardMode;

    // Objects
    GameObject* screen = look::UiRoot("Game Screen");
    GameObject* hud = look::Node(screen, "HUD", {0, 0}, {1, 1});
    GameObject* scoreCaption =
        look::Node(hud, "Score Caption", {0, 1}, {0.5f, 1}, {40, -70}, {0, -30});
    GameObject* score = look::Node(hud, "Score", {0, 1}, {0.5f, 1}, {40, -160}, {0, -66});
    GameObject* best = look::Box(hud, "Best", {0.5f, 1}, {300, 44}, {0, -122});
    GameObject* mode = look::Box(hud, "Mode", {0.5f, 1}, {180, 52}, {0, -62});
    Button* pause = look::MakeButton(hud, "Pause Button", "II", {1, 1}, {96, 96}, {-88, -78},
                                     look::kNeutral, 40);
    GameObject* timeBack = look::Box(hud, "Time Back", {0.5f, 1}, {670, 30}, {0, -196});
    // The fill is 10 smaller each way than its back and shares its centre, which leaves a rim of 5
    // pixels.
    GameObject* timeFill = look::Box(hud, "Time Fill", {0.5f, 1}, {660, 20}, {0, -196});
    // Null stands for a counter the game didn't ask for; the steps below test for it, so no
    // caption or component is made.
    GameObject* lives =
        scene.setup.showLives ? look::Box(hud, "Lives", {1, 1}, {240, 44}, {-140, -150}) : nullptr;
    GameObject* cards =
        scene.setup.showCards ? look::Box(hud, "Cards", {1, 1}, {240, 44}, {-140, -240}) : nullptr;

    // Components and values
    look::Label(scoreCaption, "SCORE", 26, look::kInkSoft, TextAnchor::LOWER_LEFT);
    auto* scoreUi = score->AddComponent<ScoreUI>();
    Text* scoreText = look::Label(score, "0", 84, look::kInk, TextAnchor::UPPER_LEFT);
    auto* bestUi = best->AddComponent<HighScoreUI>();
    Text* bestText = look::Label(best, "", 30, look::kAccent);
    bestUi->noHSPrefix = "Best";
    bestUi->prefix = "New best!";
    // Both cases share one colour here, so during play a new best shows by its words alone; the
    // game-over panel gives it a colour of its own.
    bestUi->noHighScoreColor = look::kAccent;
    bestUi->highScoreColor = look::kAccent;
    look::Card(mode, {180, 52}, 26, hardMode ? look::kSecondary : look::kCardLight);
    look::Label(look::Node(mode, "Label", {0, 0}, {1, 1}), hardMode ? "HARD" : "NORMAL", 28,
                hardMode ? look::kInkDark : look::kInk);
    look::Card(timeBack, {670, 30}, 15, look::kCard);
    Image* timeImage = look::Card(timeFill, {660, 20}, 10, look::kSecondary);
    // Filled horizontally, the bar can shorten while its rectangle keeps its 660 pixels; TimerUI
    // is given the image below.
    timeImage->type = Image::Type::FILLED;
    timeImage->fillMethod = Image::FillMethod::HORIZONTAL;
    auto* timer = timeFill->AddComponent<TimerUI>();
    timer->highColor = look::kSecondary;
    timer->lowColor = look::kWarning;
    // Each counter says what it counts.
    for (GameObject* counter : {lives, cards})
        if (counter)
            look::Label(look::Node(counter, "Caption", {0, 0}, {1, 1}),
                        counter == lives ? "LIVES" : "CARDS", 24, look::kInkSoft,
                        TextAnchor::MIDDLE_LEFT);
    if (lives) {
        auto* livesUi = lives->AddComponent<LivesUI>();
        livesUi->textElement = look::Label(lives, "", 30, look::kInk, TextAnchor::MIDDLE_RIGHT);
        livesUi->highColor = look::kInk;
        livesUi->lowColor = look::kWarning;
    }
    if (cards) {
        auto* counter = cards->AddComponent<CounterUI>();
        counter->textElement = look::Label(cards, "", 30, look::kInk, TextAnchor::MIDDLE_RIGHT);
        counter->highColor = look::kInk;
        counter->lowColor = look::kWarning;
    }

    // References
    scoreUi->txt = scoreText;
    bestUi->txt = bestText;
    timer->imgs = {timeImage};
    pause->onClick.AddListener(scene.rules, &GameManager::PauseGame);

    // Set before the coach is added: AddFirstGameCoach returns at once when the screen is null,
    // and the game would get no lesson.
    scene.screen = screen;
    scene.hud = hud;
    AddFirstGameCoach(scene);
}

// Run this last: the panels join the screen after the HUD, the coach and the game's own UI, which
// is what puts them in front.
void FinishGameScene(GameScene& scene) {
    GameObject* screen = scene.screen;
    GameManager* rules = scene.rules;

    // Objects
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
    // On a card 900 high this block's top edge lies 480 below the card's top, 60 under the high
    // score line. Its foot at 190 is 30 above the buttons, which are centred at 110, are 100 high
    // and so reach 160.
    GameObject* promo = look::Node(overCard, "Promotion", {0, 0}, {1, 0}, {40, 190}, {-40, 420});
    GameObject* cover = look::Box(promo, "Cover", {0, 0.5f}, {180, 180}, {110, 0});
    GameObject* promoText = look::Node(promo, "Text", {0, 0}, {1, 1}, {220, 20}, {-20, -20});

    // Components and values
    look::Fill(pausePanel, look::kShade, true);
    look::Card(pauseCard, {600, 480}, 44, look::kCard, true);
    look::Label(pauseTitle, "Paused", 64, look::kInk);
    look::Label(pauseText, scene.setup.pauseText, 30, look::kInkSoft);
    auto [resume, pauseHome] = PanelButtons(pauseCard, "Resume", "Home", 110);
    pausePanel->SetActive(false);

    look::Fill(overPanel, look::kShade, true);
    look::Card(overCard, {650, 900}, 48, look::kCard, true);
    look::Label(overTitle, "Game Over", 72, look::kInk);
    auto* description = overText->AddComponent<GameOverDescription>();
    Text* descriptionText = look::Label(overText, "", 32, look::kInkSoft);
    description->descriptions = scene.setup.descriptions;
    auto* finalScore = overScore->AddComponent<ScoreUI>();
    Text* finalScoreText = look::Label(overScore, "", 60, look::kInk);
    finalScore->showPrefix = true;
    finalScore->prefix = "Score";
    auto* finalBest = overBest->AddComponent<HighScoreUI>();
    Text* finalBestText = look::Label(overBest, "", 36, look::kInkSoft);
    finalBest->noHSPrefix = "High score";
    finalBest->prefix = "New high score!";
    finalBest->notSavedPrefix = "Not saved! High score";
    finalBest->noHighScoreColor = look::kInkSoft;
    finalBest->highScoreColor = look::kAccent;
    // The size repeats what the node's offsets give, 650 - 2 * 40 = 570 by 420 - 190 = 230; change
    // the two together.
    look::Card(promo, {570, 230}, 30, look::kCardLight);
    Image* coverImage = look::Fill(cover, Color::white());
    auto* promotion = promoText->AddComponent<GameOverPromo>();
    Text* promotionText = look::Label(promoText, "", 30, look::kInk, TextAnchor::MIDDLE_LEFT);
    promotion->projects = library::Promotions();
    auto [replay, overHome] = PanelButtons(overCard, "Replay", "Home", 110);
    overPanel->SetActive(false);

    // References
    rules->gameOver = overPanel;
    rules->pauseMenu = pausePanel;
    description->txt = descriptionText;
    finalScore->txt = finalScoreText;
    finalBest->txt = finalBestText;
    promotion->txt = promotionText;
    promotion->cover = coverImage;
    resume->onClick.AddListener(rules, &GameManager::ResumeGame);
    pauseHome->onClick.AddListener(rules, &GameManager::GoHome);
    replay->onClick.AddListener(rules, &GameManager::ReplayGame);
    overHome->onClick.AddListener(rules, &GameManager::GoHome);
}

}  // namespace content
