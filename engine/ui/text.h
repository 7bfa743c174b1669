#pragma once

#include <memory>
#include <string>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

/// A text label in the element's rectangle. `fontSize` is in canvas units (ems).
class Text : public Graphic {
  public:
    Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

    std::string text;
    int fontSize = 14;
    /// Where the block sits in the rectangle; its column also aligns the lines.
    TextAnchor alignment = TextAnchor::UPPER_LEFT;
    /// Breaks lines to fit the rectangle's width; otherwise lines run past its sides.
    bool wrap = true;
    float lineSpacing = 1;
    /// Null uses the game's font.
    std::shared_ptr<const Font> font;

    /// The layout in a rectangle `width` canvas units wide, relative to its top-left corner;
    /// laid out again only when the text, its settings or the width change.
    const TextBlock& Layout(float width) const;
    void Populate(const UiFrame& frame, OverlayBatch& out) const override;

  private:
    // Apart from the text, which is compared where it stands: a copy a frame would allocate.
    struct Key {
        int fontSize = -1;
        TextAnchor alignment = TextAnchor::UPPER_LEFT;
        bool wrap = false;
        float lineSpacing = 0, width = -1;
        const Font* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    mutable Key built_;
    mutable std::string builtText_;
    mutable TextBlock block_;
};
