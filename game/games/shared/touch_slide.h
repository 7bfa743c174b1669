#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class Camera;

/// Measures how far the finger has slid sideways, in world units at depth `slideZ`, since it
/// touched down: 0 on the press frame and again once it is lifted.
class TouchSlide : public Component {
  public:
    Ref<Camera> cam;
    float startX = 0;
    float lastXChecked = 0;
    float slideZ = 0;

    float GetSlideDistance() const { return lastXChecked - startX; }
    float slideValue() const { return GetSlideDistance(); }
    void ResetPoints();
    void SetSlideZ(float val) { slideZ = val; }

    void Start() override;
    void Update() override;

  private:
    float PointerX() const;
};
