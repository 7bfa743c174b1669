#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class PlatformMove;

namespace content {

/// The scene's control that writes a platform's word onto its sign as soon as the spawner
/// has chosen it.
class WordSign : public Component {
  public:
    Ref<PlatformMove> platform;

    void LateUpdate() override;
};

}  // namespace content
