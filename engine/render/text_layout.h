#pragma once

#include <string_view>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/font.h"

/// Which point of a text block sits at the reference point (3D text), or where the block
/// sits in its rectangle (UI text).
enum class TextAnchor {
    UPPER_LEFT,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT
};
enum class TextAlignment { LEFT, CENTER, RIGHT };

/// One glyph's rectangle and its atlas coordinates.
struct TextQuad {
    Vector2 min, max, uvMin, uvMax;
};

struct TextLayoutOptions {
    /// Ems in output units (pixels for UI text, world units for 3D text).
    float size = 1;
    TextAlignment alignment = TextAlignment::LEFT;
    /// Multiplies the font's line height.
    float lineSpacing = 1;
    /// Above 0: lines break at spaces (or inside a word longer than the width) to fit.
    float wrapWidth = 0;
    /// Above 0: lines align within this width instead of the widest line's.
    float alignWidth = 0;
};

/// Laid-out text. Coordinates are relative to the block's top-left corner with y up, so
/// every line lies below 0.
struct TextBlock {
    std::vector<TextQuad> quads;
    /// One entry per line; a line feed always starts a line, so "a\n" has two.
    std::vector<float> lineWidths;
    /// The alignment width (or the widest line) by the height from the first line's ascent to
    /// the last line's descent.
    Vector2 size;
    /// Baseline to baseline.
    float lineHeight = 0;
    int lineCount() const { return static_cast<int>(lineWidths.size()); }
};

/// Lays out UTF-8 text. Line feeds break lines; carriage returns are ignored.
TextBlock LayoutText(const Font& font, std::string_view text, const TextLayoutOptions& options);
/// The point of a block of `size` that `anchor` names, relative to its top-left corner.
Vector2 AnchorPoint(TextAnchor anchor, Vector2 size);
/// The horizontal alignment that matches an anchor's column.
TextAlignment AlignmentOf(TextAnchor anchor);
/// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
