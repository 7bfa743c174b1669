#pragma once

#include "game/core/menu_controller.h"

/// A menu that keeps its panels as authored: no first-frame reset of the panels and the
/// song-mode toggle.
class SubMenuController : public MenuController {
  public:
    void Start() override {}
};
