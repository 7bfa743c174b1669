#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class PushTileGrid;
class Text;

/// Shows the progress along the path ("2/5") every frame.
class TileCounter : public Component {
  public:
    Ref<PushTileGrid> grid;
    Ref<Text> tm;

    void Update() override;
};
