#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/vector.h"

enum class PrimitiveType { CUBE, SPHERE, CYLINDER, PLANE, QUAD };

/// Triangles with per-vertex normals and texture coordinates. Front faces wind
/// counter-clockwise seen from outside. Renderers share meshes through `shared_ptr<const
/// Mesh>`; build a new mesh (or call `MarkChanged`) rather than editing one that is shown.
class Mesh {
  public:
    Mesh() : id_(NextId()) {}

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    /// Three vertex indices per triangle.
    std::vector<uint32_t> triangles;

    /// Tells the renderer that the arrays changed, so it uploads them again.
    void MarkChanged() { id_ = NextId(); }
    /// Identifies the contents; changes with `MarkChanged`.
    uint64_t id() const { return id_; }
    /// Face normals averaged per vertex.
    void RecalculateNormals();
    /// Appends another mesh's triangles, moved by `offset`.
    void Append(const Mesh& other, Vector3 offset = Vector3::zero());

    /// Shared unit primitives: a cube of side 1, a sphere of diameter 1, a cylinder of
    /// diameter 1 and height 2, a 10 x 10 plane facing up (y), a 1 x 1 quad facing -z; all
    /// centred on the origin.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
    static std::shared_ptr<Mesh> Box(Vector3 size = Vector3::one());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int slices = 24, int stacks = 16);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2, int slices = 24);
    static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10);
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);

  private:
    static uint64_t NextId();
    uint64_t id_;
};
