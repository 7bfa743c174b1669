#include "content/bots/autoplay.h"

#include <cmath>

#include "content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_module.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/games/word_circle/ui_text_group.h"
#include "game/games/word_circle/ui_word_circle.h"

namespace content {

void StartAutoplay(Engine& engine) {
    engine.AddModule<AutoplayBot>();
}

bool AutoplayBot::WouldHit(const UIWordCircle& circle, float marginDegrees) {
    const UITextGroup* ring = circle.grouping.get();
    if (!ring || ring->LetterCount() == 0 || circle.currentAngle <= 0) return false;
    const float w = circle.currentAngle;
    const float t = 360.0f / float(ring->LetterCount()) * float(ring->GetNextLetterIndex());
    const float step = UIWordCircle::speed * GameManager::speedFactor * circle.rotFactor;
    const float next = circle.GetRotation() + step;
    // The same window as the game's test, worked out here from what the screen shows.
    auto hits = [&](float r) {
        r = std::fmod(r, 360.0f);
        if (r < 0) r += 360.0f;
        float s = (r + (r - w)) * 0.5f;
        if (s < 0) s += 360.0f;
        return s - w / 2 <= t && t <= s + w / 2;
    };
    return hits(next - marginDegrees) && hits(next) && hits(next + marginDegrees);
}

void AutoplayBot::BeginFrame() {
    input_ = InputModule::Active();
    if (!input_) return;
    Scene& scene = SceneManager::GetActiveScene();
    if (scene.handle != sceneHandle_) {
        sceneHandle_ = scene.handle;
        OnNewScene();
    }
    ++framesInScene_;
    ++framesOnScreen_;
    // An advert covers everything: close it first.
    if (GameObject* advert = GameObject::Find("HouseAdvert")) {
        if (framesOnScreen_ > thinkFrames) {
            Transform* close = advert->transform()->Find("Close");
            if (close && PressObject(close->gameObject())) framesOnScreen_ = 0;
        }
        return;
    }
    if (scene.name == "BasicMainMenu") InMainMenu();
    if (scene.name == "Home") InHome();
    if (scene.name == "WordCircle" || scene.name == "WordCircleHard") InWordCircle();
}

void AutoplayBot::OnNewScene() {
    framesInScene_ = 0;
    framesOnScreen_ = 0;
    gameStart_ = Time::time;
    lastTapFrame_ = -100;
    gameOverCounted_ = false;
}

void AutoplayBot::InMainMenu() {
    if (framesOnScreen_ > thinkFrames && Press("Title Screen/Title Panel/Play Button"))
        framesOnScreen_ = 0;
}

void AutoplayBot::InHome() {
    if (framesOnScreen_ <= thinkFrames) return;
    GameObject* songs = GameObject::Find("Songs Panel");
    if (!songs) {
        if (Press("Home Screen/Hub Panel/Songs Button")) framesOnScreen_ = 0;
        return;
    }
    // Normal and hard in turn, each with the random song.
    const char* button = gamesStarted_ % 2 == 0 ? "Home Screen/Songs Panel/Random Row/Play Button"
                                                : "Home Screen/Songs Panel/Random Row/Hard Button";
    if (Press(button)) {
        ++gamesStarted_;
        framesOnScreen_ = -100000;  // the game scene is loading
    }
}

void AutoplayBot::InWordCircle() {
    if (GameObject* over = GameObject::Find("Game Over Panel")) {
        if (!gameOverCounted_) {
            gameOverCounted_ = true;
            ++gamesOverSeen_;
            framesOnScreen_ = 0;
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
    if (Time::time - gameStart_ > playSeconds) return;
    GameObject* wheel = GameObject::Find("Wheel");
    const UIWordCircle* circle = wheel ? wheel->GetComponent<UIWordCircle>() : nullptr;
    // A tap is down for a frame and up the next: one every third frame at most.
    if (!circle || Time::frameCount - lastTapFrame_ < 3) return;
    if (!WouldHit(*circle, 2.0f)) return;
    GameObject* dial = GameObject::Find("Dial");
    const RectTransform* rect = dial ? dial->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    TapAt(rect->ScreenRect().center());
    lastTapFrame_ = Time::frameCount;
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

}  // namespace content
