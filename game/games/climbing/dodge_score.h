#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"

class Transform;

/// On a rising cube: scores a dodge once the cube has risen past the runner untouched, and
/// hands the cube back to its pool far above, out of sight. A dodge made while the runner
/// still has a life also calls `dodged`.
class DodgeScore : public Component {
  public:
    Ref<Transform> runner;
    /// Height above the runner at which the cube counts as passed.
    float passAbove = 1;
    /// Height above the runner at which the cube goes back to its pool.
    float recycleAbove = 30;
    /// Set once the cube has scored, or when it first moved above the runner already (a
    /// cube sent up from above it was never dodged).
    bool counted = false;
    /// Called after each dodge made with a life left, for the scene's rewards.
    EventList<> dodged;

    void OnEnable() override {
        counted = false;
        placed_ = false;
    }
    void Update() override;

  private:
    bool placed_ = false;
};
