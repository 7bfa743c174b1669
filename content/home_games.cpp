#include "content/home_games.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "content/catalogue.h"
#include "content/library.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/menu_controller.h"
#include "game/music/player_songs.h"

namespace content {

namespace {

// A song number past the list: the game scene plays a random song.
int RandomSong() {
    return static_cast<int>(library::Songs().size());
}

}  // namespace

void GamePicker::Select() {
    MenuController* controller = menu.get();
    if (!controller) return;
    controller->gameStartSceneName = scene;
    controller->gameStartSceneNameHard = hardScene.empty() ? scene : hardScene;
    lastScene_ = scene;
}

void GamePicker::Play() {
    Select();
    if (MenuController* controller = menu.get()) controller->StartGame(RandomSong());
}

void GamePicker::PlayHard() {
    Select();
    if (MenuController* controller = menu.get()) controller->StartHardMode(RandomSong());
}

void GamePicker::PlayExtra() {
    MenuController* controller = menu.get();
    if (!controller || extraScene.empty()) return;
    controller->gameStartSceneName = extraScene;
    controller->StartGame(RandomSong());
    // The songs list keeps starting the card's main scene.
    Select();
}

void GamePicker::PointAtLastPick(MenuController& menu, const std::vector<GameEntry>& games) {
    const GameEntry* game = FindGame(lastScene_);
    if (!game && !games.empty()) game = &games.front();
    if (!game) return;
    menu.gameStartSceneName = game->scene;
    menu.gameStartSceneNameHard = game->hardScene.empty() ? game->scene : game->hardScene;
}

void SongListNote::OnEnable() {
    const MenuController* controller = menu.get();
    Text* text = txt.get();
    if (!controller || !text) return;
    // Why the last song the player added was refused comes first: it is news, the rest is not.
    if (const std::string& refused = PlayerSongs::LastRefusal(); !refused.empty()) {
        text->text = "Not added: " + refused;
        return;
    }
    if (const GameEntry* game = FindGame(controller->gameStartSceneName))
        text->text = fmt::format("Any song for {}, in normal or hard mode", game->title);
}

void LoadingTip::OnEnable() {
    const MenuController* controller = menu.get();
    Text* text = txt.get();
    if (!controller || !text) return;
    const GameEntry* game = FindGame(controller->lastSceneName);
    if (!game) return;
    const bool extra = controller->lastSceneName == game->extra.scene;
    text->text = extra && !game->extra.howToPlay.empty() ? game->extra.howToPlay : game->howToPlay;
}

void GamePages::Show(int page) {
    const int count = static_cast<int>(pages.size());
    if (count == 0) return;
    current_ = std::clamp(page, 0, count - 1);
    for (int i = 0; i < count; ++i)
        if (GameObject* p = pages[size_t(i)].get()) p->SetActive(i == current_);
    if (Text* t = label.get()) t->text = fmt::format("{} / {}", current_ + 1, count);
    if (Button* b = previousButton.get()) b->interactable = current_ > 0;
    if (Button* b = nextButton.get()) b->interactable = current_ < count - 1;
}

void GamePages::Start() {
    Show(current_);
}

void GamePages::Update() {
    const Vector3 m = Input::mousePosition();
    const Vector2 pointer{m.x, m.y};
    // The wheel over the list: turning it towards the player (or to the right) brings the
    // next page in, as scrolling down a list would.
    const Vector2 wheel = Input::mouseScrollDelta();
    if ((wheel.x != 0 || wheel.y != 0) && area.get() && area->ScreenRect().Contains(pointer)) {
        Show(wheel.y < 0 || wheel.x > 0 ? current_ + 1 : current_ - 1);
        return;
    }
    if (Input::GetMouseButtonDown(0)) {
        const RectTransform* rect = area.get();
        dragging_ = rect && rect->ScreenRect().Contains(pointer);
        dragFrom_ = pointer;
    }
    if (!dragging_ || !Input::GetMouseButtonUp(0)) return;
    dragging_ = false;
    const float dx = pointer.x - dragFrom_.x;
    if (std::abs(dx) < dragPixels || std::abs(dx) < std::abs(pointer.y - dragFrom_.y)) return;
    // The list follows the finger: a drag to the left brings the next page in.
    Show(dx < 0 ? current_ + 1 : current_ - 1);
}

}  // namespace content
