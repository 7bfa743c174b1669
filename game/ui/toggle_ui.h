#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

class Image;
class Toggle;

/// Shows one of two pictures on its toggle's own image.
class ToggleUI : public Component {
  public:
    std::shared_ptr<const Texture> onSprite;
    std::shared_ptr<const Texture> offSprite;
    /// The toggle on the same object, found before the first frame.
    Ref<Toggle> toggle;

    /// Shows the picture of the toggle's state, then logs the image.
    void UpdateUI();

    void Start() override;
};

/// The song-mode switch that writes the saved flag: while it is shown the toggle is the
/// master, and every change is saved at once.
class SongModeToggleUI : public Component {
  public:
    Ref<Image> btnImage;
    Ref<Toggle> toggle;
    std::shared_ptr<const Texture> onSprite;
    std::shared_ptr<const Texture> offSprite;

    /// Makes the flag follow the toggle (saving when it changes), then the picture follow the
    /// flag.
    void UpdateUI();
    /// For the toggle's value-changed event.
    void ToggleValue();

    void Start() override;
    void Update() override { UpdateUI(); }
};

/// A second song-mode switch: plays "Accept" and flips the flag whatever the toggle says; the
/// change is saved by the next save.
class GameHandler : public Component {
  public:
    void ChangeSongMode(bool val);
};
