#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class Transform;

/// Stands at its target's position after the frame's other work.
class VirtualEntity : public Component {
  public:
    Ref<Transform> target;

    void LateUpdate() override;
};
