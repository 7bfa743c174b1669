/*
 * Builds the title scene as one tree of objects: a camera, a menu object, and a UI root whose
 * panel holds the dial, the tagline, the play button, the best scores and the footer. Objects are
 * made first, then their components and values, and last the references between them, so each
 * pointer handed over already exists. From then on the components do the work each frame: the
 * wedge turns by itself and the best scores rewrite their own text.
 */
#include <fmt/format.h>

#include "content/best_scores.h"
#include "content/library.h"
#include "content/look.h"
#include "content/scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/game_data.h"
#include "game/core/menu_controller.h"
#include "game/ui/menu_theme.h"

namespace content {
namespace {

/// Turns the title's wedge slowly, like the game's dial.
class TitleSpin : public Component {
  public:
    // At 24 degrees a second a full turn takes 360 / 24 = 15 seconds; the sign sets the direction.
    float degreesPerSecond = -24;
    void Update() override { transform()->Rotate({0, 0, degreesPerSecond * Time::deltaTime}); }
};

}  // namespace

void BuildBasicMainMenu() {
    BuildKeepers();

    // Objects
    GameObject* camera = GameObject::Create("Main Camera");
    GameObject* menu = GameObject::Create("Menu");
    GameObject* screen = look::UiRoot("Title Screen");
    look::Backdrop(screen);
    GameObject* panel = look::Node(screen, "Title Panel", {0, 0}, {1, 1});
    GameObject* dial = look::Box(panel, "Dial", {0.5f, 0.63f}, {560, 560});
    GameObject* track = look::Node(dial, "Track", {0, 0}, {1, 1});
    GameObject* wedge = look::Node(dial, "Wedge", {0, 0}, {1, 1});
    // The hub spans 0.17 to 0.83 of the dial, 0.66 * 560 = about 370 units across, and is filled
    // with the background colour, so the wedge shows as a rim and the title has a plain ground.
    GameObject* hub = look::Node(dial, "Hub", {0.17f, 0.17f}, {0.83f, 0.83f});
    GameObject* title = look::Node(dial, "Title", {0, 0.5f}, {1, 0.72f});
    GameObject* subtitle = look::Node(dial, "Subtitle", {0, 0.33f}, {1, 0.5f});
    GameObject* tagline = look::Box(panel, "Tagline", {0.5f, 0.36f}, {680, 60});
    Button* play = look::MakeButton(panel, "Play Button", "Play", {0.5f, 0.25f}, {440, 124}, {0, 0},
                                    look::kPrimary, 56);
    GameObject* best = look::Box(panel, "Best Scores", {0.5f, 0.155f}, {680, 50});
    GameObject* footer = look::Box(panel, "Footer", {0.5f, 0.05f}, {680, 40});

    // Components and values
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>()->backgroundColor = look::kBackground;

    Image* trackImage = look::Fill(track, look::kCardLight);
    trackImage->sprite = look::Ring(256, 0.62f);
    Image* wedgeImage = look::Fill(wedge, look::kPrimary);
    wedgeImage->sprite = look::Disc();
    wedgeImage->type = Image::Type::FILLED;
    wedgeImage->fillMethod = Image::FillMethod::RADIAL_360;
    wedgeImage->fillOrigin = static_cast<int>(Image::Origin360::RIGHT);
    // An eighth of the circle: 0.125 * 360 = 45 degrees.
    wedgeImage->fillAmount = 0.125f;
    wedge->AddComponent<TitleSpin>();
    Image* hubImage = look::Fill(hub, look::kBackground);
    hubImage->sprite = look::Disc();
    look::Label(title, "LYRIC", 110, look::kInk);
    look::Label(subtitle, "ARCADE", 58, look::kAccent);
    look::Label(tagline, "Catch every letter on the beat", 36, look::kInkSoft);
    // Left empty here; BestScores writes the text in its Update, through the `txt` reference set
    // below.
    Text* bestText = look::Label(best, "", 32, look::kInkSoft);
    best->AddComponent<BestScores>();
    look::Label(footer, "Play to the songs of Velmora", 26, look::kNeutral);

    auto* controller = menu->AddComponent<MenuController>();
    controller->gameStartSceneName = "Home";
    auto* theme = menu->AddComponent<MenuTheme>();

    // References
    controller->panelList = {panel};
    play->onClick.AddListener(controller, &MenuController::StartGameAt);
    best->GetComponent<BestScores>()->txt = bestText;
    theme->theme = library::MenuColors();
    theme->bg = hubImage;
    // The theme gets the images by role: the hub carries the background colour, the button and the
    // wedge the primary one.
    theme->primaries = {play->gameObject()->GetComponent<Image>(), wedgeImage};
}

}  // namespace content
