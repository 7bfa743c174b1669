#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class Image;
class Text;

/// The Settings panel's graphics choice: a level picked here is stored and drawn at from the
/// next frame. The chosen level's button is marked, and the readout shows the level in use
/// (Auto's steps as they happen).
class GraphicsChoice : public Component {
  public:
    Ref<Text> readout;
    /// The buttons' images in the order Auto, Low, Medium, High.
    std::vector<Ref<Image>> buttons;
    Color chosenColor = Color::white();
    Color otherColor = Color::gray();

    /// 0 Auto, 1 Low, 2 Medium, 3 High.
    void Choose(int level);
    void OnEnable() override { Refresh(); }
    void Update() override { Refresh(); }

  private:
    void Refresh();
};
