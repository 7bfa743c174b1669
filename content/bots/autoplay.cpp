#include "content/bots/autoplay.h"

#include <vector>

#include "content/catalogue.h"
#include "content/content.h"
#include "engine/audio/audio_settings.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/music/sync_calibrator.h"

namespace content {

void StartAutoplay(Engine& engine) {
    engine.AddModule<AutoplayBot>();
}

void AutoplayBot::BeginFrame() {
    input_ = InputModule::Active();
    if (!input_) return;
    Scene& scene = SceneManager::GetActiveScene();
    if (scene.handle != sceneHandle_) {
        sceneHandle_ = scene.handle;
        OnNewScene(scene.name);
    }
    ++framesOnScreen_;
    // An advert covers everything: look at it for a while, then close it.
    if (GameObject* advert = GameObject::Find("HouseAdvert")) {
        if (!advertShowing_) {
            advertShowing_ = true;
            framesOnScreen_ = 0;
        }
        if (framesOnScreen_ > thinkFrames) {
            Transform* close = advert->transform()->Find("Close");
            if (close && PressObject(close->gameObject())) framesOnScreen_ = 0;
        }
        return;
    }
    advertShowing_ = false;
    if (scene.name == "BasicMainMenu") InMainMenu();
    if (scene.name == "Home") InHome();
    if (game_) InGame();
}

void AutoplayBot::OnNewScene(const std::string& name) {
    framesOnScreen_ = 0;
    gameStart_ = Time::time;
    gameOverCounted_ = false;
    game_ = FindGame(name);
    gameBot_ = game_ && game_->makeBot ? game_->makeBot() : nullptr;
    // A game's further scene is a game of its own for the bot: it keeps to that scene.
    if (!sawFirstScene_ && game_) fixedGame_ = name == game_->extra.scene ? name : game_->scene;
    if (!sawFirstScene_ && name == "Home") syncPending_ = true;
    sawFirstScene_ = true;
}

void AutoplayBot::InMainMenu() {
    if (framesOnScreen_ > thinkFrames && Press("Title Screen/Title Panel/Play Button"))
        framesOnScreen_ = 0;
}

const GameEntry* AutoplayBot::NextGame(bool& hard, bool& extra) const {
    const auto& games = Catalogue();
    if (games.empty()) return nullptr;
    hard = false;
    extra = false;
    if (const GameEntry* fixed = FindGame(fixedGame_)) {
        // A fixed game alternates its modes; a fixed further scene is always that scene.
        extra = fixedGame_ == fixed->extra.scene;
        hard = !extra && startsFromHome_ % 2 == 1 && !fixed->hardScene.empty();
        return fixed;
    }
    // From the title: every scene of every game in turn, normal, hard, then the further one.
    struct Step {
        const GameEntry* game;
        bool hard, extra;
    };
    std::vector<Step> tour;
    for (const GameEntry& g : games) {
        tour.push_back({&g, false, false});
        if (!g.hardScene.empty()) tour.push_back({&g, true, false});
        if (!g.extra.scene.empty()) tour.push_back({&g, false, true});
    }
    const Step& step = tour[size_t(startsFromHome_) % tour.size()];
    hard = step.hard;
    extra = step.extra;
    return step.game;
}

bool AutoplayBot::RunSync() {
    if (!syncPending_) return false;
    GameObject* card = GameObject::Find("Sync Card");
    if (!card) {
        if (framesOnScreen_ > thinkFrames && Press("Home Screen/Hub Panel/Settings Button"))
            framesOnScreen_ = 0;
        return true;
    }
    auto* sync = card->GetComponent<SyncCalibrator>();
    if (!sync) {
        syncPending_ = false;
        return false;
    }
    if (sync->state() == SyncCalibrator::State::RUNNING) {
        // A tap queued now is read in the next frame: tap when that frame hears the click.
        const double next = sync->NextClickTime();
        if (next != syncTapped_ &&
            AudioSettings::smoothDspTime() + Time::unscaledDeltaTime >= next) {
            if (Transform* about = card->transform()->Find("About"))
                PressObject(about->gameObject());
            syncTapped_ = next;
        }
        return true;
    }
    if (sync->state() != SyncCalibrator::State::IDLE || framesOnScreen_ <= thinkFrames) return true;
    if (!syncStarted_) {
        Transform* start = card->transform()->Find("Start Button");
        if (start && PressObject(start->gameObject())) syncStarted_ = true;
    } else if (Press("Home Screen/Settings Panel/Back Button")) {
        syncPending_ = false;
    }
    framesOnScreen_ = 0;
    return true;
}

void AutoplayBot::InHome() {
    if (RunSync()) return;
    if (framesOnScreen_ <= thinkFrames) return;
    bool hard = false;
    bool extra = false;
    const GameEntry* next = NextGame(hard, extra);
    if (!next) return;
    GameObject* card = GameObject::Find(next->title + " Card");
    if (!card) {
        // On another page of the list: turn the page.
        if (Press("Home Screen/Hub Panel/Games/Next Button")) framesOnScreen_ = thinkFrames / 2;
        return;
    }
    const char* name = extra ? "Extra Button" : hard ? "Hard Button" : "Play Button";
    Transform* button = card->transform()->Find(name);
    if (button && PressObject(button->gameObject())) {
        ++startsFromHome_;
        ++gamesStarted_;
        framesOnScreen_ = -100000;  // the game scene is loading
    }
}

void AutoplayBot::InGame() {
    const bool playing = !GameManager::isPaused && Time::time - gameStart_ <= playSeconds &&
                         !GameObject::Find("Game Over Panel");
    // A game bot may end its turn with a finger still down (a drag cut short by the game's
    // end): lift it, or the panels' buttons would never see a press go down.
    if (!playing && Input::GetMouseButton(0)) {
        const Vector3 at = Input::mousePosition();
        input_->QueuePointerUp({at.x, at.y});
    }
    if (GameObject* over = GameObject::Find("Game Over Panel")) {
        if (!gameOverCounted_) {
            gameOverCounted_ = true;
            ++gamesOverSeen_;
            framesOnScreen_ = 0;
            // One debug line a game, for tools/game_lengths.py (it reads the log file): how long it
            // lasted and what it scored.
            Log::Debug("Autoplay: {} over after {:.2f} s, score {}",
                       SceneManager::GetActiveScene().name, Time::time - gameStart_,
                       GameManager::currentScore);
        }
        if (framesOnScreen_ <= 2 * thinkFrames) return;
        const bool home = gamesOverSeen_ % 3 == 0;
        Transform* button =
            over->transform()->Find(home ? "Card/Home Button" : "Card/Replay Button");
        if (button && PressObject(button->gameObject())) {
            if (!home) ++gamesStarted_;
            framesOnScreen_ = -100000;
        }
        return;
    }
    if (!playing) return;
    if (gameBot_) gameBot_->Play(*this);
}

bool AutoplayBot::Press(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash));
    if (!root) return false;
    if (slash == std::string::npos) return PressObject(root);
    Transform* target = root->transform()->Find(path.substr(slash + 1));
    return target && PressObject(target->gameObject());
}

bool AutoplayBot::PressObject(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return false;
    const RectTransform* rect = object->GetComponent<RectTransform>();
    if (!rect) return false;
    TapAt(rect->ScreenRect().center());
    return true;
}

void AutoplayBot::TapAt(Vector2 screen) {
    input_->QueueTap(screen);
    ++taps_;
}

void AutoplayBot::PressKey(KeyCode key) {
    input_->QueueKeyPress(key);
}

}  // namespace content
