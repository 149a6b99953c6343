#pragma once
// Meshes: triangle lists with positions, normals and texture coordinates, and the built-in
// primitives that level data names.
//
// Primitive sizes (metres, in the object's local space): Sphere diameter 1; Box 1 × 1 × 1; Capsule
// and Cylinder diameter 1 and height 2 along y; Plane 10 × 10 in x–z facing +y; Quad 1 × 1 in x–y
// facing −z (towards a camera that looks along +z). All are centred on the origin.
// Winding: a triangle faces the side from which its corners run clockwise (left-handed world), so
// cross(b − a, c − a) points to the side it faces, along its normals; the renderer culls the other
// side.
// Texture coordinates (0, 0) are the bottom-left of the image.

#include <cstdint>
#include <vector>

#include "platform/math/vec.hpp"

namespace fr::render {

enum class PrimitiveMesh { none, sphere, box, capsule, cylinder, plane, quad };

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
    Vec3 bounds_min, bounds_max;         // local axis-aligned bounds

    std::size_t triangle_count() const { return indices.size() / 3; }
    void compute_bounds();
};

/// The shared geometry of a primitive (built on first use; `none` is empty).
const MeshData& primitive_mesh(PrimitiveMesh kind);

}  // namespace fr::render
