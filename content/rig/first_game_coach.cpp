#include "content/rig/first_game_coach.h"

#include <cmath>

#include "content/look.h"
#include "content/rig/game_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"

namespace content {
namespace {

// Where the finger rests, in the overlay card (pixels from its centre).
constexpr Vector2 kFingerHome{0, -50};

/// The finger's offset `t` seconds into one round of the gesture, and whether it is down.
Vector2 FingerAt(Gesture gesture, float t, bool& down) {
    const float phase = t - std::floor(t / 1.6f) * 1.6f;  // a 1.6 s round
    down = phase < 1.0f;
    const float s = std::fmin(phase, 1.0f);
    switch (gesture) {
        case Gesture::TAP:
            down = phase < 0.25f;
            return {0, down ? 0.0f : 14.0f};
        case Gesture::DRAG_SIDEWAYS:
            down = true;
            return {150 * std::sin(t * 2.4f), 0};
        case Gesture::DRAG:
            down = true;
            return {130 * std::sin(t * 2.0f), 40 * std::sin(t * 4.0f)};
        case Gesture::SWIPE_UP:
            return {0, -50 + 120 * s};
        case Gesture::SWIPE: {
            // Up, right, down, left in turn.
            const int side = int(std::floor(t / 1.6f)) % 4;
            const Vector2 way[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            return way[side] * (70 * s);
        }
    }
    return {};
}

}  // namespace

std::string FirstGameCoach::KeyFor(const std::string& scene) {
    const GameEntry* game = FindGame(scene);
    // Both modes are one game; a further scene is a game of its own.
    return "Taught." + (game && scene != game->extra.scene ? game->scene : scene);
}

void FirstGameCoach::Start() {
    if (SettingsStore::GetInt(key, 0) == 1)
        if (GameObject* o = overlay.get()) o->SetActive(false);
}

void FirstGameCoach::Update() {
    GameObject* o = overlay.get();
    if (!o || !o->activeSelf()) return;
    if (GameManager::currentScore > 0) {
        SettingsStore::SetInt(key, 1);
        o->SetActive(false);
        return;
    }
    // A game over before the first point hides it; the next game shows it again.
    if (GameManager::isPaused) return;
    shownFor_ += Time::unscaledDeltaTime;
    if (RectTransform* f = finger.get()) {
        bool down = false;
        f->anchoredPosition = kFingerHome + FingerAt(gesture, shownFor_, down);
        if (Image* image = f->gameObject()->GetComponent<Image>())
            image->color.a = down ? 0.95f : 0.45f;
    }
}

void AddFirstGameCoach(GameScene& scene) {
    const GameEntry* game = FindGame(scene.setup.scene);
    if (!game || !scene.screen) return;

    // Objects
    GameObject* overlay = look::Box(scene.screen, "First Game", {0.5f, 0.22f}, {620, 280});
    GameObject* words = look::Node(overlay, "Words", {0, 1}, {1, 1}, {30, -100}, {-30, -20});
    GameObject* finger = look::Box(overlay, "Finger", {0.5f, 0.5f}, {70, 70}, kFingerHome);

    // Components and values
    look::Card(overlay, {620, 280}, 36, {look::kCard.r, look::kCard.g, look::kCard.b, 0.72f});
    const bool own = scene.setup.scene == game->extra.scene && !game->extra.howToPlay.empty();
    look::Label(words, own ? game->extra.howToPlay : game->howToPlay, 28, look::kInk);
    look::Fill(finger, look::kInk)->sprite = look::Disc();
    auto* coach = overlay->AddComponent<FirstGameCoach>();
    coach->key = FirstGameCoach::KeyFor(scene.setup.scene);
    // A further scene (the free drive) is pushed on by taps.
    coach->gesture = scene.setup.scene == game->extra.scene ? Gesture::TAP : game->gesture;

    // References
    coach->overlay = overlay;
    coach->finger = finger->GetComponent<RectTransform>();
}

}  // namespace content
