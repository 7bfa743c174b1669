/*
 * Collects overlay triangles in one vertex array, with commands marking runs of one texture in
 * drawing order.
 */
#include "engine/render/overlay.h"

void OverlayBatch::AddTriangles(const std::shared_ptr<const Texture>& texture,
                                const OverlayVertex* v, size_t count) {
    if (count == 0) return;
    // Only the latest command may grow: textures A, B, A give three commands, which keeps later
    // triangles on top.
    if (commands_.empty() || commands_.back().texture != texture)
        commands_.push_back({texture, vertices_.size(), 0});
    vertices_.insert(vertices_.end(), v, v + count);
    commands_.back().count += count;
}

void OverlayBatch::AddQuad(const std::shared_ptr<const Texture>& texture,
                           const OverlayVertex (&c)[4]) {
    const OverlayVertex tris[6] = {c[0], c[1], c[2], c[0], c[2], c[3]};
    AddTriangles(texture, tris, 6);
}

void OverlayBatch::Clear() {
    vertices_.clear();
    commands_.clear();
}
