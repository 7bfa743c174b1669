#include "content/bots/autoplay.h"
#include "content/games/word_circle/word_circle.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/games/word_circle/ui_word_circle.h"

namespace content {

void WordCircleBot::Play(AutoplayBot& hands) {
    GameObject* wheel = GameObject::Find("Wheel");
    const UIWordCircle* circle = wheel ? wheel->GetComponent<UIWordCircle>() : nullptr;
    if (!circle || Time::frameCount - lastTapFrame_ < 3) return;
    // The tap is read in the next frame, after one more turn of the wheel.
    if (!circle->WouldHitNextFrame(2.0f)) return;
    GameObject* dial = GameObject::Find("Dial");
    const RectTransform* rect = dial ? dial->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    hands.TapAt(rect->ScreenRect().center());
    lastTapFrame_ = Time::frameCount;
}

}  // namespace content
