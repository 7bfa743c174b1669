#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

class Image;

/// A colour theme (a data asset). `accentColor` is there for the authors; no component
/// reads it.
class Theme : public Object {
  public:
    Color primaryColor;
    Color secondaryColor;
    Color accentColor;
    Color bgColor;
};

/// Colours menu images from a theme, before its first frame.
class MenuTheme : public Component {
  public:
    Ref<Theme> theme;
    Ref<Image> bg;
    std::vector<Ref<Image>> primaries;
    std::vector<Ref<Image>> secondaries;

    void ApplyColors();
    void ApplyBackgroundColor();
    void ApplyPrimaryColor();
    void ApplySecondaryColor();

    void Start() override { ApplyColors(); }
};
