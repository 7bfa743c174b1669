#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/color.h"

class Animator;
class MeshRenderer;

/// The marker on a push tile: a material fade of its own and a "Push" animation trigger.
/// Enabling it notes the time and a transparent colour, then switches its own object off
/// again, so that an activated pusher is inactive when the activation returns.
class Pusher : public Component {
  public:
    /// Length of the per-frame fade-in (fixed).
    static constexpr float fadeLength = 0.5f;

    Ref<MeshRenderer> rend;
    Ref<Animator> anim;
    /// Game time at which the pusher was last enabled.
    float fadeStart = 0;
    /// Holds the per-frame fade-in while set.
    bool fadeOut = false;
    /// The material colour whose alpha the fades change.
    Color clr;

    void PushAnimation();
    /// Fades the material from opaque to clear over the tiles' fade time, after a push; run by
    /// the tile that owns the pusher.
    Sequence AnimateFade();

    void OnEnable() override;
    void Update() override;

  private:
    void WriteAlpha(float alpha);
};
