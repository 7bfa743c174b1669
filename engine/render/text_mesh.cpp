/*
 * Turns a string into a mesh of textured quads for text in the world, and keeps the result until
 * something that shapes it changes. `mesh()` compares the current fields with those of the last
 * build and, on a mismatch, runs `Layout()`, shifts the quads by the anchor point and stores the
 * new mesh. The cache members are mutable so that this works through const access.
 */
#include "engine/render/text_mesh.h"

#include <algorithm>

namespace {

constexpr int kDefaultFontSize = 13;

}  // namespace

// The copy shares the built mesh. A rebuild replaces the pointer and never edits the old mesh, so
// neither object disturbs the other. `link_` is left out and starts fresh.
TextMesh::TextMesh(const TextMesh& o)
    : Component(o),
      text(o.text),
      color(o.color),
      fontSize(o.fontSize),
      characterSize(o.characterSize),
      anchor(o.anchor),
      alignment(o.alignment),
      lineSpacing(o.lineSpacing),
      font(o.font),
      built_(o.built_),
      builtText_(o.builtText_),
      mesh_(o.mesh_) {}

float TextMesh::emSize() const {
    return static_cast<float>(fontSize > 0 ? fontSize : kDefaultFontSize) * characterSize * 0.1f;
}

const Font* TextMesh::resolvedFont() const {
    if (font) return font.get();
    return Font::Default().get();
}

TextBlock TextMesh::Layout() const {
    const Font* f = resolvedFont();
    if (!f) return {};
    TextLayoutOptions o;
    o.size = emSize();
    o.alignment = alignment;
    o.lineSpacing = lineSpacing;
    return LayoutText(*f, text, o);
}

std::shared_ptr<const Mesh> TextMesh::mesh() const {
    const Font* f = resolvedFont();
    if (!f) return nullptr;
    // `color` is not in the key, so changing it keeps the mesh. The font is compared by address.
    const Key key{fontSize, characterSize, lineSpacing, anchor, alignment, f};
    if (mesh_ && key == built_ && text == builtText_) return mesh_;
    TextBlock block = Layout();
    Vector2 origin = AnchorPoint(anchor, block.size);
    auto m = std::make_shared<Mesh>();
    m->vertices.reserve(block.quads.size() * 4);
    for (const TextQuad& q : block.quads) {
        // Indices count from the quad's first vertex: the second glyph has base 4 and triangles 4,
        // 5, 6 and 4, 6, 7.
        auto base = static_cast<uint32_t>(m->vertices.size());
        Vector2 a = q.min - origin, b = q.max - origin;
        m->vertices.insert(m->vertices.end(),
                           {{a.x, a.y, 0}, {b.x, a.y, 0}, {b.x, b.y, 0}, {a.x, b.y, 0}});
        m->uv.insert(m->uv.end(),
                     {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}});
        for (int i = 0; i < 4; ++i)
            m->normals.push_back(Vector3::back());
        m->triangles.insert(m->triangles.end(),
                            {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_ = std::move(m);
    built_ = key;
    builtText_ = text;
    return mesh_;
}

void TextMesh::OnEnable() {
    link_.Reset(*this);
    enabled_.push_back(this);
}

void TextMesh::OnDisable() {
    std::erase(enabled_, this);
}
