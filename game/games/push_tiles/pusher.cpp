/*
 * Drives the alpha of one material in two ways: a per-frame fade-in timed from the last enable,
 * and a fade-out sequence that starts with the push trigger. Both write through a cached colour,
 * so red, green and blue stay as they were read at the last enable.
 */
#include "game/games/push_tiles/pusher.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/render/animator.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"
#include "game/games/push_tiles/push_tile.h"

void Pusher::OnEnable() {
    fadeStart = Time::time;
    if (MeshRenderer* r = rend.get()) clr = r->material.color;
    clr.a = 0;
    fadeOut = false;
    gameObject()->SetActive(false);
}

void Pusher::Update() {
    if (GameManager::isPaused || clr.a >= 1 || fadeOut) return;
    WriteAlpha(Mathf::Clamp01((Time::time - fadeStart) / fadeLength));
}

void Pusher::PushAnimation() {
    if (Animator* a = anim.get()) a->SetTrigger("Push");
}

Sequence Pusher::AnimateFade() {
    const float d = PushTile::fadeAnimationTime;
    const float start = Time::time;
    PushAnimation();
    while (Time::time < start + d) {
        WriteAlpha(1 - (Time::time - start) / d);
        co_await NextFrame();
    }
    // The loop's last step usually falls a little short of the end, so the fully clear value is
    // written here.
    WriteAlpha(0);
}

void Pusher::WriteAlpha(float alpha) {
    clr.a = alpha;
    if (MeshRenderer* r = rend.get()) r->material.color = clr;
}
