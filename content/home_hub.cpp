/*
 * Builds Home's hub panel: the game cards spread over pages, the buttons that turn them, and the
 * buttons to the other panels. Each catalogue entry becomes a card with its own GamePicker, which
 * points the menu at the card's scenes before starting one. GamePages, on the parent of the pages,
 * decides which page is active. The Play and Hard images are listed with the theme as the cards
 * are made, so the menu and the theme must exist before the panel is built.
 */
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/best_scores.h"
#include "content/catalogue.h"
#include "content/home_games.h"
#include "content/home_panels.h"
#include "content/look.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/ui/menu_theme.h"

namespace content {
namespace {

constexpr int kCardsPerPage = 4;

/// Where the `i`th card sits on its page.
Vector2 Slot(int i) {
    // The step of 164 is a card's height of 150 and a gap of 14. Card 0 sits at -75, card 3 at
    // -567, and card 4 is back at -75 on the next page.
    return Vector2{0, -75 - 164 * float(i % kCardsPerPage)};
}

/// "More games are on their way", in the slot after the last game.
void MoreSoonCard(GameObject* page, int slot) {
    // This card is 84 high against a game card's 150. Raising it by half the difference, 33, lines
    // its top edge up with where a game card's would be: -75 + 33 + 42 = 0 in the first slot.
    GameObject* soon =
        look::Box(page, "More Soon", {0.5f, 1}, {670, 84}, Slot(slot) + Vector2{0, 33});
    look::Card(soon, {670, 84}, 28, look::kCardLight);
    look::Label(look::Node(soon, "Label", {0, 0}, {1, 1}), "More games are on their way", 30,
                look::kInkSoft);
}

/// A game's card: its art, title, how-to line and best scores, and its Play button (with Hard
/// for a game with a hard twin, and a button for its further scene if it has one).
void GameCard(GameObject* page, const GameEntry& entry, Vector2 at, MenuController* menu,
              MenuTheme* theme) {
    GameObject* card = look::Box(page, entry.title + " Card", {0.5f, 1}, {670, 150}, at);
    look::Card(card, {670, 150}, 30, look::kCard);
    GameObject* icon = look::Box(card, "Icon", {0, 0.5f}, {104, 104}, {72, 0});
    // The art function is optional; without one the icon stays an empty node.
    if (entry.drawCardArt) entry.drawCardArt(icon);
    look::Label(look::Node(card, "Title", {0, 1}, {1, 1}, {140, -58}, {-150, -8}), entry.title, 36,
                look::kInk, TextAnchor::MIDDLE_LEFT)
        ->wrap = false;
    const bool extra = !entry.extra.scene.empty();
    // A further scene's button sits left of Play and Hard, and the text makes room.
    const float textRight = extra ? -300.0f : -150.0f;
    // The text stops short of the leftmost button. The extra button is centred at -222 and 140
    // wide, so its left edge is at -292 and the text ends at -300. Without it, Play's edge is at
    // -136 and the text ends at -150.
    look::Label(look::Node(card, "About", {0, 0}, {1, 1}, {140, 38}, {textRight, -60}),
                entry.howToPlay, 21, look::kInkSoft, TextAnchor::UPPER_LEFT);
    auto* picker = card->AddComponent<GamePicker>();
    picker->menu = menu;
    picker->scene = entry.scene;
    picker->hardScene = entry.hardScene;
    picker->extraScene = entry.extra.scene;
    const bool twin = !entry.hardScene.empty();
    // With a hard twin, Play and Hard sit 34 above and below the card's middle, which leaves 12
    // between two buttons 56 high. Alone, Play is centred.
    Button* play = look::MakeButton(card, "Play Button", "Play", {1, 0.5f}, {120, 56},
                                    {-76, twin ? 34.0f : 0.0f}, look::kPrimary, 28);
    play->onClick.AddListener(picker, &GamePicker::Play);
    // Play's image joins the theme's primaries and Hard's its secondaries; the neutral extra
    // button is in neither list.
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

/// The catalogue under `games`, a page of cards at a time; "more soon" fills the last page's
/// next slot. Points the menu at the first game.
std::vector<GameObject*> GameCardPages(GameObject* games, MenuController* menu, MenuTheme* theme) {
    const std::vector<GameEntry>& catalogue = Catalogue();
    // A game picked earlier in the run wins over the first entry, so building Home again keeps the
    // player's choice for the songs list.
    GamePicker::PointAtLastPick(*menu, catalogue);
    const int gameCount = static_cast<int>(catalogue.size());
    // Rounds up: 5 games give (5 + 3) / 4 = 2 pages and 8 give 11 / 4 = 2. An empty catalogue
    // still gets one page, which keeps `pages.back()` below valid.
    const int pageCount = std::max(1, (gameCount + kCardsPerPage - 1) / kCardsPerPage);
    std::vector<GameObject*> pages;
    for (int p = 0; p < pageCount; ++p)
        pages.push_back(look::Node(games, fmt::format("Page {}", p + 1), {0, 0}, {1, 1}));
    // With 5 games the note takes slot 5, the second place on page two. With 8 both pages are full
    // and there is no note.
    if (gameCount < pageCount * kCardsPerPage) MoreSoonCard(pages.back(), gameCount);
    for (int i = 0; i < gameCount; ++i)
        GameCard(pages[size_t(i / kCardsPerPage)], catalogue[size_t(i)], Slot(i), menu, theme);
    return pages;
}

}  // namespace

GameObject* BuildHubPanel(GameObject* screen, MenuController* menu, MenuTheme* theme) {
    // Objects
    GameObject* hub = look::Node(screen, "Hub Panel", {0, 0}, {1, 1});
    GameObject* gamesCaption = look::Box(hub, "Games Caption", {0.5f, 0.875f}, {670, 50});
    GameObject* games = look::Node(hub, "Games", {0, 0.36f}, {1, 0.855f});
    // A strip 48 high, hung below the games area: its middle, at -40, is level with the two page
    // buttons.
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

    // Components and values
    look::Label(gamesCaption, "Games", 32, look::kInkSoft, TextAnchor::MIDDLE_LEFT);
    GameObject* allBest = look::Node(gamesCaption, "Best", {0.25f, 0}, {1, 1});
    auto* allBestScores = allBest->AddComponent<BestScores>();
    allBestScores->prefix = "All games: best";
    allBestScores->txt = look::Label(allBest, "", 24, look::kAccent, TextAnchor::MIDDLE_RIGHT);
    Text* pageLabel = look::Label(pageRow, "", 28, look::kInkSoft);
    look::Label(hubFooter, "Pick a song under Songs, or let the game choose one.", 28,
                look::kInkSoft);
    // The pages are all left active here; the pager's Start calls Show, which switches off all but
    // the current one. Its pages, label and buttons therefore have to be connected before it
    // starts.
    auto* pager = games->AddComponent<GamePages>();
    const std::vector<GameObject*> pages = GameCardPages(games, menu, theme);

    // References
    for (GameObject* page : pages)
        pager->pages.emplace_back(page);
    // Drags and wheel turns count over the whole games area. With a single page they still reach
    // Show, which clamps them back to that page.
    pager->area = games->GetComponent<RectTransform>();
    pager->label = pageLabel;
    previousPage->onClick.AddListener(pager, &GamePages::Previous);
    nextPage->onClick.AddListener(pager, &GamePages::Next);
    pager->previousButton = previousPage;
    pager->nextButton = nextPage;
    // One page needs no turning.
    for (GameObject* o : {pageRow, previousPage->gameObject(), nextPage->gameObject()})
        o->SetActive(pages.size() > 1);
    toSongs->onClick.AddListener(menu, &MenuController::ChangePanel, home_panel::kSongs);
    toShop->onClick.AddListener(menu, &MenuController::ChangePanel, home_panel::kShop);
    toSettings->onClick.AddListener(menu, &MenuController::ChangePanel, home_panel::kSettings);
    return hub;
}

}  // namespace content
