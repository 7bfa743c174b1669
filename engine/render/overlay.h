#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

/// A vertex of the screen overlay: pixels from the bottom left.
struct OverlayVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

/// Triangles drawn over the 3D scene in the order they were added (the UI canvases).
/// Consecutive triangles with the same texture are drawn together.
class OverlayBatch {
  public:
    struct Command {
        /// Null draws plain colour.
        std::shared_ptr<const Texture> texture;
        size_t first = 0, count = 0;
    };

    /// `count` vertices, three per triangle.
    void AddTriangles(const std::shared_ptr<const Texture>& texture, const OverlayVertex* v,
                      size_t count);
    /// A quad from four corners in counter-clockwise order.
    void AddQuad(const std::shared_ptr<const Texture>& texture, const OverlayVertex (&corners)[4]);
    void Clear();

    const std::vector<OverlayVertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }

  private:
    std::vector<OverlayVertex> vertices_;
    std::vector<Command> commands_;
};
