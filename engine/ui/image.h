#pragma once

#include <memory>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

/// A picture (or plain colour) stretched over the element's rectangle. A FILLED image shows
/// only the part that `fillAmount` covers.
class Image : public Graphic {
  public:
    enum class Type { SIMPLE, FILLED };
    enum class FillMethod { HORIZONTAL, VERTICAL, RADIAL_360 };
    /// `fillOrigin` values by method.
    enum class OriginHorizontal { LEFT, RIGHT };
    enum class OriginVertical { BOTTOM, TOP };
    enum class Origin360 { BOTTOM, RIGHT, TOP, LEFT };

    /// Null shows plain colour.
    std::shared_ptr<const Texture> sprite;
    Type type = Type::SIMPLE;
    FillMethod fillMethod = FillMethod::RADIAL_360;
    /// Where the fill starts: an `OriginHorizontal`, `OriginVertical` or `Origin360` value.
    int fillOrigin = 0;
    /// Radial fills: the direction the filled wedge grows in from its origin.
    bool fillClockwise = true;
    /// 0 to 1.
    float fillAmount = 1;
    /// Keeps the picture's proportions, centred in the rectangle.
    bool preserveAspect = false;

    /// The visible part of the unit square as a fan: triangles (p0, pi, pi+1). Radial fills
    /// work in the unit square (so a wide rectangle stretches the wedge), with angles measured
    /// about its centre; an amount of 0 gives nothing.
    static std::vector<Vector2> FillShape(Type type, FillMethod method, int origin, bool clockwise,
                                          float amount);
    std::vector<Vector2> FillShape() const {
        return FillShape(type, fillMethod, fillOrigin, fillClockwise, fillAmount);
    }
    void Populate(const UiFrame& frame, OverlayBatch& out) const override;
};
