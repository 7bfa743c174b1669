#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/animator.h"
#include "engine/render/font.h"
#include "engine/render/mesh.h"
#include "engine/render/text_layout.h"

/// Text drawn in the world, in the object's x-y plane, readable from -z (from a camera with
/// no rotation) and mirrored from behind. One em is `fontSize` x `characterSize` / 10 world
/// units (`fontSize` 0 counts as 13): doubling one and halving the other keeps the size.
class TextMesh : public Component {
  public:
    TextMesh() { receivesFrameSteps_ = false; }
    TextMesh(const TextMesh& o);

    std::string text;
    Color color = Color::white();
    int fontSize = 0;
    float characterSize = 1;
    /// The point of the text block at the object's position.
    TextAnchor anchor = TextAnchor::UPPER_LEFT;
    /// How lines of different lengths line up.
    TextAlignment alignment = TextAlignment::LEFT;
    float lineSpacing = 1;
    /// Null uses the game's font.
    std::shared_ptr<const Font> font;

    /// World units per em.
    float emSize() const;
    /// The glyphs in the object's own space, laid out again only when a field changed. Null
    /// when no font could be loaded.
    std::shared_ptr<const Mesh> mesh() const;
    /// The text's layout in the object's own space (top-left corner at the origin).
    TextBlock Layout() const;
    const Font* resolvedFont() const;

    static const std::vector<TextMesh*>& all() { return enabled_; }
    Matrix4x4 RenderMatrix() { return link_.RenderMatrix(*this); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Apart from the text, which is compared where it stands: a copy a frame would allocate.
    struct Key {
        int fontSize = -1;
        float characterSize = 0, lineSpacing = 0;
        TextAnchor anchor = TextAnchor::UPPER_LEFT;
        TextAlignment alignment = TextAlignment::LEFT;
        const Font* font = nullptr;
        bool operator==(const Key&) const = default;
    };
    static inline std::vector<TextMesh*> enabled_;
    mutable Key built_;
    mutable std::string builtText_;
    mutable std::shared_ptr<const Mesh> mesh_;
    AnimatorLink link_;
};
