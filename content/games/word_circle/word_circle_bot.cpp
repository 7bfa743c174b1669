#include <algorithm>
#include <cmath>

#include "content/bots/autoplay.h"
#include "content/games/word_circle/word_circle.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/games/word_circle/ui_word_circle.h"

namespace content {

void WordCircleBot::Play(AutoplayBot& hands) {
    GameObject* wheel = GameObject::Find("Wheel");
    const UIWordCircle* circle = wheel ? wheel->GetComponent<UIWordCircle>() : nullptr;
    if (!circle || BotTicks() - lastTapTick_ < 3) return;
    // The tap is read in the next frame, after one more turn of the wheel, and lands up to a
    // frame's turn past the margin. The margin shrinks or grows by half the difference between
    // the frame's turn and a 60th's, so that taps land as deep on average at any frame rate:
    // landing later at a low one would cost the time the wedge then takes to turn back, hit
    // after hit.
    const float sixtieth = std::fabs(circle->speed * GameManager::speedFactor);
    const float turn = sixtieth * Time::frameSteps;
    const float margin = std::max(2.0f - 0.5f * (turn - sixtieth), 0.5f);
    if (!circle->WouldHitNextFrame(margin)) return;
    GameObject* dial = GameObject::Find("Dial");
    const RectTransform* rect = dial ? dial->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    hands.TapAt(rect->ScreenRect().center());
    lastTapTick_ = BotTicks();
}

}  // namespace content
