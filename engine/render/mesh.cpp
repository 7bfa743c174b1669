/*
 * Builds boxes, spheres, cylinders and flat faces, joins meshes and recomputes their normals.
 * Positions, normals and texture coordinates are parallel arrays, so the builders push one of each
 * per vertex and then write indices into them. Triangles wind counter-clockwise seen from outside,
 * and RecalculateNormals relies on that winding. An edited mesh gets a fresh id, while the
 * primitives are built once and shared.
 */
#include "engine/render/mesh.h"

#include <atomic>
#include <cmath>

#include "engine/math/mathf.h"

namespace {

// A flat face seen from outside: `right` and `up` span it, `normal` points out.
void AddFace(Mesh& m, Vector3 center, Vector3 normal, Vector3 right, Vector3 up) {
    // Read before the pushes, so the indices start at this face's first corner: with 4 vertices
    // already there they are 4, 5, 6, 4, 6, 7.
    auto base = static_cast<uint32_t>(m.vertices.size());
    const Vector3 corners[4] = {center - right - up, center + right - up, center + right + up,
                                center - right + up};
    const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.vertices.push_back(corners[i]);
        m.normals.push_back(normal);
        m.uv.push_back(uvs[i]);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.triangles.push_back(base + i);
}

// A face whose right axis follows from its normal and up axis.
void AddFace(Mesh& m, Vector3 normal, Vector3 up, Vector3 halfSize) {
    // The order of the operands sets the winding. Normal (0, 0, -1) and up (0, 1, 0) give right
    // (1, 0, 0), and the corners run counter-clockwise from outside; swapped, the face would show
    // its back.
    Vector3 right = Vector3::Cross(normal, up);
    // The normal has to lie along an axis: for a box of size (2, 4, 6) the back face is centred at
    // (0, 0, -3).
    Vector3 center = Vector3::Scale(normal, halfSize);
    AddFace(m, center, normal, Vector3::Scale(right, halfSize), Vector3::Scale(up, halfSize));
}

}  // namespace

uint64_t Mesh::NextId() {
    // Ids start at 1 and are handed out atomically, so meshes built on different threads do not
    // get the same one.
    static std::atomic<uint64_t> next{1};
    return next++;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3::zero());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Left-handed space: the outward normal of a counter-clockwise face is (c-a) x (b-a).
        Vector3 n = Vector3::Cross(vertices[c] - vertices[a], vertices[b] - vertices[a]);
        // The cross product keeps its full length, twice the triangle's area, so larger triangles
        // pull a shared vertex's normal further their way.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals)
        n = n.normalized();
    MarkChanged();
}

void Mesh::Append(const Mesh& other, Vector3 offset) {
    auto base = static_cast<uint32_t>(vertices.size());
    for (size_t i = 0; i < other.vertices.size(); ++i) {
        vertices.push_back(other.vertices[i] + offset);
        // Fills gaps with zeros, so each appended vertex still brings one entry to all three
        // arrays.
        normals.push_back(i < other.normals.size() ? other.normals[i] : Vector3::zero());
        uv.push_back(i < other.uv.size() ? other.uv[i] : Vector2::zero());
    }
    for (uint32_t i : other.triangles)
        triangles.push_back(base + i);
    MarkChanged();
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    // The first call builds all five shapes; later calls return the same pointers, so objects
    // showing one shape share one mesh and its id.
    static const std::shared_ptr<const Mesh> cube = Box();
    static const std::shared_ptr<const Mesh> sphere = Sphere();
    static const std::shared_ptr<const Mesh> cylinder = Cylinder();
    static const std::shared_ptr<const Mesh> plane = Plane();
    static const std::shared_ptr<const Mesh> quad = Quad();
    switch (type) {
        case PrimitiveType::CUBE:
            return cube;
        case PrimitiveType::SPHERE:
            return sphere;
        case PrimitiveType::CYLINDER:
            return cylinder;
        case PrimitiveType::PLANE:
            return plane;
        case PrimitiveType::QUAD:
            return quad;
    }
    return cube;
}

// Each face has its own four corners, 24 vertices in all, because the three faces meeting at a
// corner need different normals.
std::shared_ptr<Mesh> Mesh::Box(Vector3 size) {
    auto m = std::make_shared<Mesh>();
    Vector3 h = size * 0.5f;
    AddFace(*m, Vector3::back(), Vector3::up(), h);
    AddFace(*m, Vector3::forward(), Vector3::up(), h);
    AddFace(*m, Vector3::left(), Vector3::up(), h);
    AddFace(*m, Vector3::right(), Vector3::up(), h);
    AddFace(*m, Vector3::up(), Vector3::forward(), h);
    AddFace(*m, Vector3::down(), Vector3::forward(), h);
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int slices, int stacks) {
    auto m = std::make_shared<Mesh>();
    // Fewer than 3 slices or 2 stacks enclose no volume, and 0 would divide by zero below.
    slices = std::max(slices, 3);
    stacks = std::max(stacks, 2);
    for (int i = 0; i <= stacks; ++i) {
        float phi = Mathf::PI * static_cast<float>(i) / static_cast<float>(stacks) - Mathf::PI / 2;
        // One column more than there are slices: the last repeats the first's position with u at 1
        // instead of 0, so the texture does not run backwards across the seam.
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(slices);
            Vector3 n{std::cos(phi) * std::cos(theta), std::sin(phi),
                      std::cos(phi) * std::sin(theta)};
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({static_cast<float>(j) / static_cast<float>(slices),
                             static_cast<float>(i) / static_cast<float>(stacks)});
        }
    }
    auto at = [slices](int i, int j) { return static_cast<uint32_t>(i * (slices + 1) + j); };
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            uint32_t a = at(i, j), b = at(i, j + 1), c = at(i + 1, j + 1), d = at(i + 1, j);
            m->triangles.insert(m->triangles.end(), {a, b, c, a, c, d});
        }
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int slices) {
    auto m = std::make_shared<Mesh>();
    slices = std::max(slices, 3);
    float half = height / 2;
    // The side: two rings sharing positions with the caps but not their normals.
    for (int i = 0; i <= 1; ++i)
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(slices);
            Vector3 n{std::cos(theta), 0, std::sin(theta)};
            m->vertices.push_back({n.x * radius, i == 0 ? -half : half, n.z * radius});
            m->normals.push_back(n);
            m->uv.push_back(
                {static_cast<float>(j) / static_cast<float>(slices), static_cast<float>(i)});
        }
    for (int j = 0; j < slices; ++j) {
        auto a = static_cast<uint32_t>(j), b = a + 1;
        // With 24 slices the upper ring starts at index 25, so the first panel is 0, 1, 26, 25.
        uint32_t c = b + static_cast<uint32_t>(slices) + 1,
                 d = a + static_cast<uint32_t>(slices) + 1;
        m->triangles.insert(m->triangles.end(), {a, b, c, a, c, d});
    }
    for (float side : {-1.0f, 1.0f}) {
        auto center = static_cast<uint32_t>(m->vertices.size());
        Vector3 n{0, side, 0};
        m->vertices.push_back({0, side * half, 0});
        m->normals.push_back(n);
        m->uv.push_back({0.5f, 0.5f});
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * Mathf::PI * static_cast<float>(j) / static_cast<float>(slices);
            float c = std::cos(theta), s = std::sin(theta);
            m->vertices.push_back({c * radius, side * half, s * radius});
            m->normals.push_back(n);
            m->uv.push_back({0.5f + c * 0.5f, 0.5f + s * 0.5f});
        }
        for (int j = 0; j < slices; ++j) {
            uint32_t a = center + 1 + static_cast<uint32_t>(j), b = a + 1;
            // Rising angles wind counter-clockwise seen from above, so the lower cap swaps its rim
            // corners to face down.
            if (side > 0)
                m->triangles.insert(m->triangles.end(), {center, a, b});
            else
                m->triangles.insert(m->triangles.end(), {center, b, a});
        }
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth) {
    auto m = std::make_shared<Mesh>();
    // The axes passed are half extents; u grows along x and v along z.
    AddFace(*m, Vector3::zero(), Vector3::up(), {width / 2, 0, 0}, {0, 0, depth / 2});
    return m;
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    auto m = std::make_shared<Mesh>();
    AddFace(*m, Vector3::zero(), Vector3::back(), {width / 2, 0, 0}, {0, height / 2, 0});
    return m;
}
