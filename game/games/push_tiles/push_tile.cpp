/*
 * Runs the tile's fades as sequences that write one alpha into both materials once a frame.
 * Enabling the tile resets it for reuse and starts the fade-in, while the fade-out ends by
 * switching the object off. Both fades work on the colours cached on enabling, so a colour set on
 * a material later is overwritten at the next step.
 */
#include "game/games/push_tiles/push_tile.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_renderer.h"
#include "game/games/push_tiles/pusher.h"
#include "game/lyrics/lyric_display.h"
#include "game/music/vizualizer.h"

void PushTile::OnEnable() {
    transform()->SetRotation(Quaternion::identity());
    if (MeshRenderer* r = baseRend.get()) {
        baseClr = r->material.color;
        // A reused tile comes back with the low alpha its last fade-out left, so the cached colour
        // is made opaque again.
        baseClr.a = 1;
        r->material.color = baseClr;
    }
    if (MeshRenderer* r = bumpRend.get()) {
        bumpClr = r->material.color;
        bumpClr.a = 1;
        r->material.color = bumpClr;
    }
    ResetViz();
    StartSequence(AnimateFadeIn());
}

void PushTile::LoadVizualizers(GameObject* obj) {
    for (const Ref<Vizualizer>& trail : vizTrails)
        if (Vizualizer* v = trail.get()) v->musicObj = obj;
}

void PushTile::ResetViz() {
    for (const Ref<Vizualizer>& trail : vizTrails)
        if (Vizualizer* v = trail.get()) v->gameObject()->SetActive(false);
}

void PushTile::WriteTextToTile(const std::string& txt) {
    if (LyricDisplay* display = lyrics.get()) display->WriteText(txt);
}

void PushTile::FadeOut() {
    // A fade-in still running would write its rising alpha into the same colours and fight the
    // fade-out.
    StopAllSequences();
    StartSequence(AnimateFadeOut());
    if (Pusher* p = pusher.get()) StartSequence(p->AnimateFade());
}

Sequence PushTile::AnimateFadeIn() {
    // A fade time of 0.5 seconds gives a fade-in of about 0.17.
    const float d = fadeAnimationTime / 3;
    const float start = Time::time;
    while (Time::time < start + d) {
        WriteAlpha(Mathf::Clamp01((Time::time - start) / d));
        co_await NextFrame();
    }
    // The last step in the loop falls short of the full time, so the final alpha is written here.
    WriteAlpha(1);
}

Sequence PushTile::AnimateFadeOut() {
    const float start = Time::time;
    while (Time::time < start + fadeAnimationTime) {
        WriteAlpha(1 - (Time::time - start) / fadeAnimationTime);
        co_await NextFrame();
    }
    gameObject()->SetActive(false);
}

void PushTile::WriteAlpha(float alpha) {
    baseClr.a = alpha;
    bumpClr.a = alpha;
    if (MeshRenderer* r = baseRend.get()) r->material.color = baseClr;
    if (MeshRenderer* r = bumpRend.get()) r->material.color = bumpClr;
}
