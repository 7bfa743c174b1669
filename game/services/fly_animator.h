#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class Animator;

/// Puts an animated figure in its flying pose, leaning by `lean`, when created and whenever it
/// is enabled again (pooled figures come back flying).
class FlyAnimator : public Component {
  public:
    Ref<Animator> anim;
    float lean = 1;

    void Awake() override;
    void OnEnable() override;

  private:
    void SetFlying();
};
