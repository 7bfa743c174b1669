#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class GameObject;
class Image;
class Text;

/// The loading panel shown while a game scene loads, and its fill. The panel's second child
/// carries the fill image and its third the text.
class SceneTransition : public Component {
  public:
    /// May be absent: then there is no fill to show.
    Ref<GameObject> loadingPanel;
    Ref<Image> shading;
    Ref<Text> text;
    /// The fill last set.
    float shadingAmnt = 0;

    void initiate();
    /// Finds `shading` and `text` on the panel's children 1 and 2.
    void initLoadObj();
    void setShading(float amnt);
    void loadShading();

    void Awake() override { initiate(); }
    void Start() override { initiate(); }
};
