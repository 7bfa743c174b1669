#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

class GameObject;

/// Draws a mesh with its own material instance at its object's transform. Renderers that
/// share a mesh and texture are drawn together, so pooled copies cost no extra draw calls.
class MeshRenderer : public Component {
  public:
    MeshRenderer() { receivesFrameSteps_ = false; }
    MeshRenderer(const MeshRenderer& o) : Component(o), mesh(o.mesh), material(o.material) {}

    std::shared_ptr<const Mesh> mesh;
    /// This renderer's own material: change its colour freely.
    Material material;

    /// Every active, enabled renderer (in no particular order).
    static const std::vector<MeshRenderer*>& all() { return enabled_; }
    /// Where the renderer draws this frame, with any animator pose applied.
    Matrix4x4 RenderMatrix() { return link_.RenderMatrix(*this); }

    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<MeshRenderer*> enabled_;
    size_t slot_ = SIZE_MAX;
    AnimatorLink link_;
};

/// A new active object with a renderer showing one of the shared primitive meshes.
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = "Primitive");
