#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/best_scores.h"
#include "content/catalogue.h"
#include "content/home_games.h"
#include "content/library.h"
#include "content/look.h"
#include "content/scenes.h"
#include "content/settings_graphics.h"
#include "content/settings_sync.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/game_data.h"
#include "game/core/menu_controller.h"
#include "game/core/scene_transition.h"
#include "game/core/shop_manager.h"
#include "game/music/song_info.h"
#include "game/services/sfx_manager.h"
#include "game/services/sound_handler.h"
#include "game/ui/menu_theme.h"
#include "game/ui/no_ads_ui.h"
#include "game/ui/toggle_ui.h"

namespace content {
namespace {

/// The sound-effect volume as the player set it.
class VolumeReadout : public Component {
  public:
    Ref<Text> txt;
    void Update() override {
        SFXManager* sfx = SFXManager::Instance();
        AudioSource* src = sfx ? sfx->source.get() : nullptr;
        if (Text* t = txt.get())
            t->text = src ? fmt::format("{}%", static_cast<int>(src->volume * 100 + 0.5f)) : "-";
    }
};

/// A switch picture: a track in `track` with the knob on the right (on) or the left (off).
std::shared_ptr<const Texture> SwitchPicture(bool on) {
    constexpr int kW = 128, kH = 64;
    auto t = std::make_shared<Texture>(kW, kH, 4);
    const Color track = on ? look::kSecondary : look::kNeutral;
    const float knobX = on ? kW - kH / 2.0f : kH / 2.0f;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            float cx = std::clamp(float(x) + 0.5f, kH / 2.0f, kW - kH / 2.0f);
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - kH / 2.0f);
            float inTrack = std::clamp(kH / 2.0f - d, 0.0f, 1.0f);
            float k = std::hypot(float(x) + 0.5f - knobX, float(y) + 0.5f - kH / 2.0f);
            float inKnob = std::clamp(kH / 2.0f - 6 - k, 0.0f, 1.0f);
            Color c = Color::Lerp(track, look::kInk, inKnob);
            c.a = inTrack;
            t->SetPixel(x, y, c);
        }
    t->wrapMode = Texture::Wrap::CLAMP;
    return t;
}

// Drawn once for the run: every visit to Home shows the same two pictures.
const std::shared_ptr<const Texture>& SwitchPictureOf(bool on) {
    static const std::shared_ptr<const Texture> onPicture = SwitchPicture(true);
    static const std::shared_ptr<const Texture> offPicture = SwitchPicture(false);
    return on ? onPicture : offPicture;
}

GameObject* Panel(GameObject* screen, const std::string& name, const std::string& heading) {
    GameObject* panel = look::Node(screen, name, {0, 0}, {1, 1});
    look::Label(look::Box(panel, "Heading", {0.5f, 0.855f}, {680, 80}), heading, 60, look::kInk);
    return panel;
}

Button* BackButton(GameObject* panel, MenuController* menu) {
    Button* back = look::MakeButton(panel, "Back Button", "Back", {0.5f, 0.09f}, {300, 100}, {0, 0},
                                    look::kNeutral, 40);
    back->onClick.AddListener(menu, &MenuController::ChangePanel, 0);
    return back;
}

}  // namespace

void PrepareHomePictures() {
    // Function-local statics are made once, safely from any thread.
    look::Disc();
    SwitchPictureOf(true);
}

void BuildHome() {
    BuildKeepers();
    const std::vector<Ref<SongInfo>>& songs = library::Songs();

    // Objects
    GameObject* camera = GameObject::Create("Main Camera");
    GameObject* menu = GameObject::Create("Menu");
    GameObject* shopObject = GameObject::Create("Shop");
    GameObject* screen = look::UiRoot("Home Screen");
    look::Backdrop(screen);
    GameObject* header = look::Box(screen, "Header", {0.5f, 0.955f}, {700, 70});
    Button* toTitle = look::MakeButton(screen, "Title Button", "Title", {0, 1}, {150, 64},
                                       {100, -62}, look::kNeutral, 28);

    GameObject* hub = look::Node(screen, "Hub Panel", {0, 0}, {1, 1});
    GameObject* gamesCaption = look::Box(hub, "Games Caption", {0.5f, 0.875f}, {670, 50});
    GameObject* games = look::Node(hub, "Games", {0, 0.36f}, {1, 0.855f});
    GameObject* pageRow = look::Node(games, "Page Row", {0, 0}, {1, 0}, {0, -64}, {0, -16});
    Button* previousPage = look::MakeButton(games, "Previous Button", "Back", {0.5f, 0}, {150, 60},
                                            {-230, -40}, look::kNeutral, 28);
    Button* nextPage = look::MakeButton(games, "Next Button", "More", {0.5f, 0}, {150, 60},
                                        {230, -40}, look::kNeutral, 28);
    Button* toSongs = look::MakeButton(hub, "Songs Button", "Songs", {0.5f, 0.25f}, {210, 110},
                                       {-230, 0}, look::kNeutral, 38);
    Button* toShop = look::MakeButton(hub, "Shop Button", "Shop", {0.5f, 0.25f}, {210, 110}, {0, 0},
                                      look::kNeutral, 38);
    Button* toSettings = look::MakeButton(hub, "Settings Button", "Settings", {0.5f, 0.25f},
                                          {210, 110}, {230, 0}, look::kNeutral, 34);
    GameObject* hubFooter = look::Box(hub, "Footer", {0.5f, 0.14f}, {670, 90});

    GameObject* songsPanel = Panel(screen, "Songs Panel", "Pick a song");
    GameObject* songsNote = look::Box(songsPanel, "Note", {0.5f, 0.795f}, {670, 44});
    GameObject* shopPanel = Panel(screen, "Shop Panel", "Shop");
    GameObject* settingsPanel = Panel(screen, "Settings Panel", "Settings");

    GameObject* loading = look::Node(screen, "Loading Panel", {0, 0}, {1, 1});
    GameObject* loadingShade = look::Node(loading, "Shade", {0, 0}, {1, 1});
    GameObject* loadingBack = look::Box(loadingShade, "Bar Back", {0.5f, 0.45f}, {560, 36});
    GameObject* loadingFill = look::Box(loading, "Bar Fill", {0.5f, 0.45f}, {548, 24});
    GameObject* loadingLabel = look::Box(loading, "Label", {0.5f, 0.52f}, {600, 70});
    GameObject* loadingTip = look::Box(loading, "Tip", {0.5f, 0.36f}, {620, 100});

    // Components and values
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->backgroundColor = look::kBackground;

    look::Label(header, "LYRIC ARCADE", 46, look::kInk);
    look::Label(gamesCaption, "Games", 32, look::kInkSoft, TextAnchor::MIDDLE_LEFT);
    Text* pageLabel = look::Label(pageRow, "", 28, look::kInkSoft);
    look::Label(hubFooter, "Pick a song under Songs, or let the game choose one.", 28,
                look::kInkSoft);

    look::Label(songsNote, "Any song, in normal or hard mode", 30, look::kInkSoft);

    auto* controller = menu->AddComponent<MenuController>();
    auto* theme = menu->AddComponent<MenuTheme>();
    auto* shop = shopObject->AddComponent<ShopManager>();
    auto* pager = games->AddComponent<GamePages>();

    // The catalogue, a page of cards at a time; "more soon" fills the last page's next slot.
    const std::vector<GameEntry>& catalogue = Catalogue();
    if (!catalogue.empty()) {
        controller->gameStartSceneName = catalogue[0].scene;
        controller->gameStartSceneNameHard = catalogue[0].hardScene;
    }
    constexpr int kCardsPerPage = 4;
    const int gameCount = static_cast<int>(catalogue.size());
    const int pageCount = std::max(1, (gameCount + kCardsPerPage - 1) / kCardsPerPage);
    std::vector<GameObject*> pages;
    for (int p = 0; p < pageCount; ++p)
        pages.push_back(look::Node(games, fmt::format("Page {}", p + 1), {0, 0}, {1, 1}));
    auto slot = [](int i) { return Vector2{0, -75 - 164 * float(i % kCardsPerPage)}; };
    if (gameCount < pageCount * kCardsPerPage) {
        GameObject* soon = look::Box(pages.back(), "More Soon", {0.5f, 1}, {670, 84},
                                     slot(gameCount) + Vector2{0, 33});
        look::Card(soon, {670, 84}, 28, look::kCardLight);
        look::Label(look::Node(soon, "Label", {0, 0}, {1, 1}), "More games are on their way", 30,
                    look::kInkSoft);
    }
    for (int i = 0; i < gameCount; ++i) {
        GameObject* page = pages[size_t(i / kCardsPerPage)];
        const Vector2 at = slot(i);
        const GameEntry& entry = catalogue[size_t(i)];
        GameObject* card = look::Box(page, entry.title + " Card", {0.5f, 1}, {670, 150}, at);
        look::Card(card, {670, 150}, 30, look::kCard);
        GameObject* icon = look::Box(card, "Icon", {0, 0.5f}, {104, 104}, {72, 0});
        if (entry.drawCardArt) entry.drawCardArt(icon);
        look::Label(look::Node(card, "Title", {0, 1}, {1, 1}, {140, -58}, {-150, -8}), entry.title,
                    36, look::kInk, TextAnchor::MIDDLE_LEFT)
            ->wrap = false;
        const bool extra = !entry.extra.scene.empty();
        // A further scene's button sits left of Play and Hard, and the text makes room.
        const float textRight = extra ? -300.0f : -150.0f;
        look::Label(look::Node(card, "About", {0, 0}, {1, 1}, {140, 38}, {textRight, -60}),
                    entry.howToPlay, 21, look::kInkSoft, TextAnchor::UPPER_LEFT);
        GameObject* cardBest = look::Node(card, "Best", {0, 0}, {1, 0}, {140, 8}, {-150, 36});
        Text* cardBestText = look::Label(cardBest, "", 21, look::kAccent, TextAnchor::MIDDLE_LEFT);
        cardBest->AddComponent<BestScores>()->txt = cardBestText;
        auto* picker = card->AddComponent<GamePicker>();
        picker->menu = controller;
        picker->scene = entry.scene;
        picker->hardScene = entry.hardScene;
        picker->extraScene = entry.extra.scene;
        const bool twin = !entry.hardScene.empty();
        Button* play = look::MakeButton(card, "Play Button", "Play", {1, 0.5f}, {120, 56},
                                        {-76, twin ? 34.0f : 0.0f}, look::kPrimary, 28);
        play->onClick.AddListener(picker, &GamePicker::Play);
        theme->primaries.emplace_back(play->gameObject()->GetComponent<Image>());
        if (twin) {
            Button* hard = look::MakeButton(card, "Hard Button", "Hard", {1, 0.5f}, {120, 56},
                                            {-76, -34}, look::kSecondary, 28, look::kInkDark);
            hard->onClick.AddListener(picker, &GamePicker::PlayHard);
            theme->secondaries.emplace_back(hard->gameObject()->GetComponent<Image>());
        }
        if (extra) {
            Button* more = look::MakeButton(card, "Extra Button", entry.extra.label, {1, 0.5f},
                                            {140, 56}, {-222, 0}, look::kNeutral, 24);
            more->onClick.AddListener(picker, &GamePicker::PlayExtra);
        }
    }
    for (GameObject* page : pages)
        pager->pages.emplace_back(page);
    pager->area = games->GetComponent<RectTransform>();
    pager->label = pageLabel;
    previousPage->onClick.AddListener(pager, &GamePages::Previous);
    nextPage->onClick.AddListener(pager, &GamePages::Next);
    // One page needs no turning.
    for (GameObject* o : {pageRow, previousPage->gameObject(), nextPage->gameObject()})
        o->SetActive(pages.size() > 1);

    // One row per song, by number, then the random pick: a number past the list.
    const int rows = static_cast<int>(songs.size()) + 1;
    for (int i = 0; i < rows; ++i) {
        const bool random = i == rows - 1;
        const SongInfo* song = random ? nullptr : songs[size_t(i)].get();
        const float y = 0.68f - 0.118f * float(i);
        GameObject* row =
            look::Box(songsPanel, random ? "Random Row" : fmt::format("Song {}", i + 1), {0.5f, y},
                      {670, 128});
        look::Card(row, {670, 128}, 30, look::kCard);
        GameObject* badge = look::Box(row, "Number", {0, 0.5f}, {76, 76}, {60, 0});
        look::Fill(badge, random ? look::kAccent : look::kCardLight)->sprite = look::Disc();
        look::Label(look::Node(badge, "Label", {0, 0}, {1, 1}),
                    random ? "?" : std::to_string(i + 1), 38, random ? look::kInkDark : look::kInk);
        GameObject* name = look::Node(row, "Name", {0, 0.5f}, {1, 1}, {112, -6}, {-270, -14});
        look::Label(name, random ? "Random song" : song->songName, 30, look::kInk,
                    TextAnchor::MIDDLE_LEFT)
            ->wrap = false;
        GameObject* detail = look::Node(row, "Detail", {0, 0}, {1, 0.5f}, {112, 14}, {-270, 4});
        look::Label(detail,
                    random ? "a new one every time"
                           : fmt::format("{} beats a minute", static_cast<int>(song->tempo)),
                    22, look::kInkSoft, TextAnchor::MIDDLE_LEFT)
            ->wrap = false;
        Button* rowPlay = look::MakeButton(row, "Play Button", "Play", {1, 0.5f}, {116, 72},
                                           {-196, 0}, look::kPrimary, 28);
        Button* rowHard = look::MakeButton(row, "Hard Button", "Hard", {1, 0.5f}, {116, 72},
                                           {-70, 0}, look::kSecondary, 28, look::kInkDark);
        rowPlay->onClick.AddListener(
            controller, static_cast<void (MenuController::*)(int)>(&MenuController::StartGame), i);
        rowHard->onClick.AddListener(
            controller, static_cast<void (MenuController::*)(int)>(&MenuController::StartHardMode),
            i);
    }

    // The shop: adverts away for good, and coins (there is no balance to keep them in).
    GameObject* thanks = look::Box(shopPanel, "Thanks", {0.5f, 0.68f}, {670, 200});
    look::Label(thanks, "Adverts are off.\nThank you for playing!", 34, look::kAccent);
    GameObject* noAds = look::Box(shopPanel, "Remove Adverts", {0.5f, 0.68f}, {670, 220});
    look::Card(noAds, {670, 220}, 34, look::kCard, true);
    look::Label(look::Node(noAds, "Title", {0, 1}, {1, 1}, {40, -90}, {-40, -20}), "Remove adverts",
                42, look::kInk, TextAnchor::MIDDLE_LEFT);
    look::Label(look::Node(noAds, "About", {0, 0}, {0.62f, 1}, {40, 20}, {0, -95}),
                "No more adverts between games, for good.", 28, look::kInkSoft,
                TextAnchor::UPPER_LEFT);
    Button* removeAds = look::MakeButton(noAds, "Remove Button", "Remove", {1, 0}, {200, 90},
                                         {-130, 70}, look::kPrimary, 34);
    noAds->AddComponent<NoAdsUI>();
    std::vector<std::pair<int, float>> packs{{100, 0.45f}, {500, 0.29f}};
    for (auto [coins, y] : packs) {
        GameObject* pack =
            look::Box(shopPanel, fmt::format("{} Coins", coins), {0.5f, y}, {670, 150});
        look::Card(pack, {670, 150}, 30, look::kCard);
        look::Fill(look::Box(pack, "Coin", {0, 0.5f}, {84, 84}, {72, 0}), look::kAccent)->sprite =
            look::Disc();
        look::Label(look::Node(pack, "Label", {0, 0}, {1, 1}, {140, 0}, {-260, 0}),
                    fmt::format("{} coins", coins), 38, look::kInk, TextAnchor::MIDDLE_LEFT);
        Button* buy = look::MakeButton(pack, "Buy Button", "Get", {1, 0.5f}, {200, 90}, {-130, 0},
                                       look::kSecondary, 34, look::kInkDark);
        buy->onClick.AddListener(shop, &ShopManager::BuyCoins, coins);
    }

    // Settings: the song mode switch, the sound-effect volume, the graphics and the sync.
    GameObject* songCard = look::Box(settingsPanel, "Song Mode", {0.5f, 0.74f}, {670, 200});
    look::Card(songCard, {670, 200}, 34, look::kCard);
    look::Label(look::Node(songCard, "Title", {0, 1}, {1, 1}, {40, -95}, {-220, -25}), "Song mode",
                42, look::kInk, TextAnchor::MIDDLE_LEFT);
    look::Label(look::Node(songCard, "About", {0, 0}, {1, 1}, {40, 25}, {-220, -100}),
                "Hear the songs while you play", 28, look::kInkSoft, TextAnchor::UPPER_LEFT);
    GameObject* switchObject = look::Box(songCard, "Switch", {1, 0.5f}, {160, 80}, {-110, 0});
    Image* switchImage = look::Fill(switchObject, Color::white(), true);
    auto* songToggle = switchObject->AddComponent<Toggle>();
    auto* songToggleLook = switchObject->AddComponent<SongModeToggleUI>();
    songToggleLook->onSprite = SwitchPictureOf(true);
    songToggleLook->offSprite = SwitchPictureOf(false);
    switchImage->sprite = songToggleLook->onSprite;

    GameObject* volumeCard = look::Box(settingsPanel, "Sound Effects", {0.5f, 0.56f}, {670, 250});
    look::Card(volumeCard, {670, 250}, 34, look::kCard);
    look::Label(look::Node(volumeCard, "Title", {0, 1}, {1, 1}, {40, -95}, {-200, -25}),
                "Sound effects", 42, look::kInk, TextAnchor::MIDDLE_LEFT);
    GameObject* volume = look::Node(volumeCard, "Volume", {1, 1}, {1, 1}, {-200, -95}, {-40, -25});
    Text* volumeText = look::Label(volume, "", 40, look::kAccent, TextAnchor::MIDDLE_RIGHT);
    volume->AddComponent<VolumeReadout>();
    const std::vector<std::pair<std::string, float>> levels{
        {"Off", 0.0f}, {"Low", 0.35f}, {"Mid", 0.7f}, {"Full", 1.0f}};
    for (size_t i = 0; i < levels.size(); ++i) {
        const float level = levels[i].second;
        Button* b =
            look::MakeButton(volumeCard, levels[i].first + " Button", levels[i].first, {0.5f, 0},
                             {140, 84}, {-234 + 156 * float(i), 72}, look::kNeutral, 32);
        b->onClick.AddListener([level] {
            if (SFXManager* sfx = SFXManager::Instance()) sfx->SetVolume(level);
        });
    }
    BuildGraphicsCard(settingsPanel);
    BuildSyncCard(settingsPanel);

    look::Fill(loadingShade, look::kBackground, true);
    look::Card(loadingBack, {560, 36}, 18, look::kCardLight);
    Image* fill = look::Card(loadingFill, {548, 24}, 12, look::kAccent);
    fill->type = Image::Type::FILLED;
    fill->fillMethod = Image::FillMethod::HORIZONTAL;
    fill->fillAmount = 0;
    look::Label(loadingLabel, "Loading\u2026", 52, look::kInk);
    look::Label(loadingTip, "Each hit turns the wedge around.", 30, look::kInkSoft);
    auto* transition = loading->AddComponent<SceneTransition>();
    loading->SetActive(false);

    // References
    controller->panelList = {hub, songsPanel, shopPanel, settingsPanel};
    controller->transition = transition;
    controller->songMode = songToggle;
    transition->loadingPanel = loading;
    songToggleLook->btnImage = switchImage;
    songToggleLook->toggle = songToggle;
    auto* toggleSound = switchObject->AddComponent<SoundHandler>();
    songToggle->onValueChanged.AddListener(toggleSound, &SoundHandler::PlaySFX,
                                           std::string("Click"));
    volume->GetComponent<VolumeReadout>()->txt = volumeText;
    shop->shop = library::ShopItems();
    theme->theme = library::MenuColors();

    toTitle->onClick.AddListener(controller, &MenuController::BackToMainMenu);
    toSongs->onClick.AddListener(controller, &MenuController::ChangePanel, 1);
    toShop->onClick.AddListener(controller, &MenuController::ChangePanel, 2);
    toSettings->onClick.AddListener(controller, &MenuController::ChangePanel, 3);
    removeAds->onClick.AddListener(shop, &ShopManager::RemoveAds);
    BackButton(songsPanel, controller);
    BackButton(shopPanel, controller);
    BackButton(settingsPanel, controller);
}

}  // namespace content
