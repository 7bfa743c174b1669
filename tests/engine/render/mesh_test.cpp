/*
 * Checks the geometry of the built-in meshes and how a mesh's id follows its contents. The first
 * test measures every primitive's size, then compares each triangle's winding with the stored
 * normals. The second copies a quad, appends another to it and recalculates the normals.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh.h"

namespace {

struct Shape {
    const char* name;
    std::shared_ptr<const Mesh> mesh;
    // The largest distance from the origin along each axis; a zero in y or z marks a flat shape,
    // for which the test against the centre is left out.
    Vector3 halfExtent;
};

// The renderer culls back faces: every primitive must wind counter-clockwise seen from
// outside, with normals pointing out, inside the documented size.
TEST(MeshTest, PrimitivesFaceOutwardWithinTheirSize) {
    const Shape shapes[] = {
        {"cube", Mesh::Primitive(PrimitiveType::CUBE), {0.5f, 0.5f, 0.5f}},
        {"sphere", Mesh::Primitive(PrimitiveType::SPHERE), {0.5f, 0.5f, 0.5f}},
        {"cylinder", Mesh::Primitive(PrimitiveType::CYLINDER), {0.5f, 1, 0.5f}},
        {"plane", Mesh::Primitive(PrimitiveType::PLANE), {5, 0, 5}},
        {"quad", Mesh::Primitive(PrimitiveType::QUAD), {0.5f, 0.5f, 0}},
        {"box 2x1x3", Mesh::Box({2, 1, 3}), {1, 0.5f, 1.5f}},
    };
    for (const Shape& s : shapes) {
        const Mesh& m = *s.mesh;
        ASSERT_EQ(m.normals.size(), m.vertices.size()) << s.name;
        ASSERT_EQ(m.uv.size(), m.vertices.size()) << s.name;
        ASSERT_EQ(m.triangles.size() % 3, 0u) << s.name;
        Vector3 hi;
        for (Vector3 v : m.vertices)
            hi = {std::max(hi.x, std::fabs(v.x)), std::max(hi.y, std::fabs(v.y)),
                  std::max(hi.z, std::fabs(v.z))};
        EXPECT_NEAR(hi.x, s.halfExtent.x, 1e-5f) << s.name;
        EXPECT_NEAR(hi.y, s.halfExtent.y, 1e-5f) << s.name;
        EXPECT_NEAR(hi.z, s.halfExtent.z, 1e-5f) << s.name;
        int wrong = 0, faces = 0;
        for (size_t t = 0; t < m.triangles.size(); t += 3) {
            Vector3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
                    c = m.vertices[m.triangles[t + 2]];
            // The edges are crossed in this order so that a counter-clockwise face points at its
            // viewer. With a = (0, 0, 0), b = (1, 0, 0) and c = (1, 1, 0), seen from -z, the
            // result is (0, 0, -1).
            Vector3 face = Vector3::Cross(c - a, b - a);
            // A triangle without area has no direction, and its zero product would count as wrong
            // below.
            if (face.sqrMagnitude() < 1e-12f) continue;  // the sphere's poles
            ++faces;
            // On curved shapes the corner normals differ; their sum stands for the whole face, and
            // only the sign of the product matters.
            Vector3 n = m.normals[m.triangles[t]] + m.normals[m.triangles[t + 1]] +
                        m.normals[m.triangles[t + 2]];
            if (Vector3::Dot(face, n) <= 0) ++wrong;
            // Flat shapes face their normal; solids face away from their centre.
            if (s.halfExtent.y > 0 && s.halfExtent.z > 0 && Vector3::Dot(face, a + b + c) <= 0)
                ++wrong;
        }
        // Without this, a mesh whose triangles were all skipped would pass with no wrong faces.
        EXPECT_GT(faces, 0) << s.name;
        EXPECT_EQ(wrong, 0) << s.name;
        for (Vector3 n : m.normals)
            EXPECT_NEAR(n.magnitude(), 1, 1e-4f) << s.name;
    }
}

TEST(MeshTest, ChangesGetANewIdentity) {
    auto m = Mesh::Quad();
    uint64_t before = m->id();
    Mesh copy = *m;
    EXPECT_EQ(copy.id(), before) << "a copy has the same contents";
    copy.Append(*Mesh::Quad(), {2, 0, 0});
    EXPECT_NE(copy.id(), before);
    EXPECT_EQ(copy.vertices.size(), 8u);
    // The first quad fills indices 0 to 5, so entry 6 is the second quad's first index, 0, moved
    // up by the four vertices already there.
    EXPECT_EQ(copy.triangles[6], 4u) << "appended indices point at the appended vertices";
    // The quad's first corner has x = -0.5, and the offset of 2 moves it to 1.5.
    EXPECT_EQ(copy.vertices[4].x, 1.5f);
    // Recalculated normals of a quad facing the camera point at it (-z).
    copy.normals.clear();
    copy.RecalculateNormals();
    EXPECT_EQ(copy.normals[0], Vector3::back());
}

}  // namespace
