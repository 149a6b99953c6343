// Built-in primitives: sizes, outward winding and normals, texture coordinates.

#include <gtest/gtest.h>

#include "platform/render/mesh.hpp"

using namespace fr;
using namespace fr::render;

namespace {

// Checks the geometry of the built-in meshes against a table of expected bounds, then triangle by
// triangle for winding, normals and texture coordinates. The first two tests walk the same table,
// so a kind added there gets both sets of checks, and the trace names the failing shape.
// PrimitiveMesh::none stays out of the table because it has no vertices to measure.
struct PrimitiveCase {
    PrimitiveMesh kind;
    const char* name;
    Vec3 min, max;
};

const PrimitiveCase k_cases[] = {
    {PrimitiveMesh::sphere, "sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveMesh::box, "box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    {PrimitiveMesh::capsule, "capsule", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveMesh::cylinder, "cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
    {PrimitiveMesh::plane, "plane", {-5.0f, 0.0f, -5.0f}, {5.0f, 0.0f, 5.0f}},
    {PrimitiveMesh::quad, "quad", {-0.5f, -0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}},
};

}  // namespace

TEST(Primitives, SizesMatchTheDocumentedDimensions) {
    for (const auto& c : k_cases) {
        const MeshData& m = primitive_mesh(c.kind);
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(m.vertices.empty());
        EXPECT_TRUE(approx_equal(m.bounds_min, c.min, 1e-4f));
        EXPECT_TRUE(approx_equal(m.bounds_max, c.max, 1e-4f));
        EXPECT_EQ(m.indices.size() % 3, 0u);
        for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
    }
    EXPECT_TRUE(primitive_mesh(PrimitiveMesh::none).vertices.empty());
}

TEST(Primitives, EveryTriangleFacesAlongItsNormalsAndAwayFromTheCentre) {
    for (const auto& c : k_cases) {
        const MeshData& m = primitive_mesh(c.kind);
        SCOPED_TRACE(c.name);
        int degenerate = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const Vertex& a = m.vertices[m.indices[t]];
            const Vertex& b = m.vertices[m.indices[t + 1]];
            const Vertex& d = m.vertices[m.indices[t + 2]];
            // The length of this cross product is twice the triangle's area, so a value near zero
            // marks a collapsed triangle with no direction to compare.
            Vec3 face = cross(b.position - a.position, d.position - a.position);
            if (face.length() < 1e-7f) {
                ++degenerate;  // the poles of a revolved surface
                continue;
            }
            Vec3 n = (a.normal + b.normal + d.normal).normalized();
            // A dot product of 0.5 is an angle of 60 degrees, which leaves room for smooth normals
            // on curved shapes, while reversed winding gives a negative value.
            ASSERT_GT(dot(face.normalized(), n), 0.5f)
                << "triangle " << t / 3 << " is wound against its normals";
            Vec3 centre = (a.position + b.position + d.position) / 3.0f;
            // The flat shapes pass through the origin, so their face direction is perpendicular to
            // the centre vector and the dot product would be 0.
            if (c.kind != PrimitiveMesh::plane && c.kind != PrimitiveMesh::quad) {
                ASSERT_GT(dot(face, centre), 0.0f) << "triangle " << t / 3 << " faces inwards";
            }
        }
        // Skipped triangles escape the checks above, so their share is capped at a quarter.
        EXPECT_LE(degenerate, static_cast<int>(m.triangle_count() / 4));
        for (const Vertex& v : m.vertices) {
            ASSERT_NEAR(v.normal.length(), 1.0f, 1e-4f);
            ASSERT_GE(v.uv.x, 0.0f);
            ASSERT_LE(v.uv.x, 1.0f);
            ASSERT_GE(v.uv.y, 0.0f);
            ASSERT_LE(v.uv.y, 1.0f);
        }
    }
}

TEST(Primitives, QuadFacesACameraLookingAlongZAndPlaneFacesUp) {
    for (const Vertex& v : primitive_mesh(PrimitiveMesh::quad).vertices)
        EXPECT_EQ(v.normal, (Vec3{0, 0, -1}));
    for (const Vertex& v : primitive_mesh(PrimitiveMesh::plane).vertices)
        EXPECT_EQ(v.normal, (Vec3{0, 1, 0}));
    // The quad's texture runs left to right and bottom to top as seen by that camera.
    for (const Vertex& v : primitive_mesh(PrimitiveMesh::quad).vertices) {
        // Positions run from -0.5 to 0.5, so adding 0.5 gives 0 at the left edge and 1 at the
        // right.
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
}
