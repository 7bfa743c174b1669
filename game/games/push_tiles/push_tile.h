#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/color.h"
#include "game/services/game_event.h"

class GameObject;
class LyricDisplay;
class MeshRenderer;
class Pusher;
class Vizualizer;

/// One tile of the push tile path. It fades in whenever it is enabled, carries the swipe that
/// leads to the next tile, shows a lyric line, and on `FadeOut` fades away and switches itself
/// off. Its visualiser trails are switched off each time it is enabled.
class PushTile : public Component {
  public:
    /// Length of the fade-out and of the pusher's fade; the fade-in takes a third of it.
    static inline float fadeAnimationTime = 0.5f;

    Ref<Pusher> pusher;
    /// The swipe that leads to the next tile; set by the grid.
    Swipe swipeInput = Swipe::NONE;
    Ref<MeshRenderer> baseRend;
    Ref<MeshRenderer> bumpRend;
    std::vector<Ref<Vizualizer>> vizTrails;
    /// The two materials' colours, taken when the tile is enabled; the fades change their alpha.
    Color baseClr;
    Color bumpClr;
    Ref<LyricDisplay> lyrics;

    /// Hands `obj`, the object with the analyser, to every trail.
    void LoadVizualizers(GameObject* obj);
    /// Switches every trail's object off.
    void ResetViz();
    void WriteTextToTile(const std::string& txt);
    /// Stops the tile's sequences (a fade-in too), then fades the tile and its pusher out.
    void FadeOut();
    Sequence AnimateFadeIn();
    Sequence AnimateFadeOut();

    void OnEnable() override;

  private:
    void WriteAlpha(float alpha);
};
