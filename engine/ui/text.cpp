/*
 * Lays out a label's text and adds two triangles per quad to the overlay batch. Populate takes the
 * block from Layout, which caches it in mutable members, then moves it to the rectangle and
 * through the frame's transform.
 */
#include "engine/ui/text.h"

#include <vector>

const TextBlock& Text::Layout(float width) const {
    const Font* f = font ? font.get() : Font::Default().get();
    const Key key{fontSize, alignment, wrap, lineSpacing, width, f};
    if (key == built_ && text == builtText_) return block_;
    built_ = key;
    builtText_ = text;
    if (!f) {
        block_ = {};
        return block_;
    }
    TextLayoutOptions o;
    o.size = static_cast<float>(fontSize);
    o.alignment = AlignmentOf(alignment);
    o.lineSpacing = lineSpacing;
    // A wrap width of 0 means no wrapping; alignWidth still carries the real width so that lines
    // align.
    o.wrapWidth = wrap ? width : 0;
    o.alignWidth = width;
    block_ = LayoutText(*f, text, o);
    return block_;
}

void Text::Populate(const UiFrame& frame, OverlayBatch& out) const {
    if (text.empty()) return;
    const std::shared_ptr<const Font> f = font ? font : Font::Default();
    if (!f) return;
    const Rect& r = frame.rect;
    const TextBlock& block = Layout(r.width);
    // Anchors run three columns to a row, so value 4 gives row 1, the middle.
    int row = static_cast<int>(alignment) / 3;
    // Y grows upward. With r.y 10, height 40 and a block 20 high, top is 50, 40 or 30.
    float top = row == 0   ? r.yMax()
                : row == 1 ? r.y + r.height / 2 + block.size.y / 2
                           : r.y + block.size.y;
    Vector2 origin{r.x, top};
    const Color c = drawColor();
    std::vector<OverlayVertex> tris;
    tris.reserve(block.quads.size() * 6);
    for (const TextQuad& q : block.quads) {
        Vector2 a = origin + q.min, b = origin + q.max;
        OverlayVertex v[4] = {{frame.toScreen.Apply(a), q.uvMin, c},
                              {frame.toScreen.Apply({b.x, a.y}), {q.uvMax.x, q.uvMin.y}, c},
                              {frame.toScreen.Apply(b), q.uvMax, c},
                              {frame.toScreen.Apply({a.x, b.y}), {q.uvMin.x, q.uvMax.y}, c}};
        tris.insert(tris.end(), {v[0], v[1], v[2], v[0], v[2], v[3]});
    }
    out.AddTriangles(f->atlas(), tris.data(), tris.size());
}
