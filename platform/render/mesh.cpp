#include "platform/render/mesh.hpp"

#include <array>
#include <cmath>

#include "platform/math/scalar.hpp"

// Sections: helpers · sphere and capsule · box · cylinder · plane and quad · cache

namespace fr::render {
namespace {

constexpr int k_segments = 32;  // around the y axis
constexpr int k_rings = 16;     // pole to pole (sphere); per hemisphere half of it (capsule)

/// Appends the two triangles of each grid cell, corners in row-major (ring, segment) order, wound
/// to face outwards for a surface whose rings go from top to bottom and whose segments go round
/// from +x towards −z.
void grid_indices(MeshData& m, std::uint32_t first, int rows, int columns) {
    const auto stride = static_cast<std::uint32_t>(columns + 1);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            std::uint32_t a = first + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(c);
            std::uint32_t b = a + 1, d = a + stride, e = d + 1;
            m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
        }
}

/// A surface of revolution about y: `profile` lists (radius, y, normal radius part, normal y part)
/// from top to bottom; u runs round, v from 1 at the top to 0 at the bottom.
void revolve(MeshData& m, const std::vector<std::array<float, 5>>& profile) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (const auto& p : profile) {
        for (int s = 0; s <= k_segments; ++s) {
            float u = static_cast<float>(s) / k_segments;
            float a = u * 2.0f * k_pi;
            float cx = std::cos(a), cz = -std::sin(a);
            Vertex v;
            v.position = {p[0] * cx, p[1], p[0] * cz};
            v.normal = Vec3{p[2] * cx, p[3], p[2] * cz}.normalized();
            v.uv = {u, p[4]};
            m.vertices.push_back(v);
        }
    }
    grid_indices(m, first, static_cast<int>(profile.size()) - 1, k_segments);
}

MeshData make_sphere() {
    MeshData m;
    std::vector<std::array<float, 5>> profile;
    for (int r = 0; r <= k_rings; ++r) {
        float t = static_cast<float>(r) / k_rings;  // 0 top … 1 bottom
        float phi = t * k_pi;
        float sr = std::sin(phi), cy = std::cos(phi);
        profile.push_back({0.5f * sr, 0.5f * cy, sr, cy, 1.0f - t});
    }
    revolve(m, profile);
    return m;
}

MeshData make_capsule() {
    MeshData m;
    std::vector<std::array<float, 5>> profile;
    const int half = k_rings / 2;
    // Top hemisphere centred at y = 0.5, then the bottom one at y = −0.5; v follows the height.
    for (int r = 0; r <= half; ++r) {
        float phi = static_cast<float>(r) / half * 0.5f * k_pi;
        float sr = std::sin(phi), cy = std::cos(phi);
        float y = 0.5f + 0.5f * cy;
        profile.push_back({0.5f * sr, y, sr, cy, (y + 1.0f) * 0.5f});
    }
    for (int r = 0; r <= half; ++r) {
        float phi = 0.5f * k_pi + static_cast<float>(r) / half * 0.5f * k_pi;
        float sr = std::sin(phi), cy = std::cos(phi);
        float y = -0.5f + 0.5f * cy;
        profile.push_back({0.5f * sr, y, sr, cy, (y + 1.0f) * 0.5f});
    }
    revolve(m, profile);
    return m;
}

/// A flat, four-cornered face: corners listed clockwise as seen from the side it faces
/// (bottom-left, top-left, top-right, bottom-right).
void face(MeshData& m, Vec3 normal, std::array<Vec3, 4> corners) {
    const auto first = static_cast<std::uint32_t>(m.vertices.size());
    const std::array<Vec2, 4> uvs = {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}};
    for (int i = 0; i < 4; ++i)
        m.vertices.push_back(
            {corners[static_cast<std::size_t>(i)], normal, uvs[static_cast<std::size_t>(i)]});
    m.indices.insert(m.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

MeshData make_box() {
    MeshData m;
    const float h = 0.5f;
    // Each face: bottom-left, top-left, top-right, bottom-right as seen from outside (clockwise).
    face(m, {0, 0, -1}, {Vec3{-h, -h, -h}, Vec3{-h, h, -h}, Vec3{h, h, -h}, Vec3{h, -h, -h}});  // front (−z)
    face(m, {0, 0, 1}, {Vec3{h, -h, h}, Vec3{h, h, h}, Vec3{-h, h, h}, Vec3{-h, -h, h}});       // back (+z)
    face(m, {1, 0, 0}, {Vec3{h, -h, -h}, Vec3{h, h, -h}, Vec3{h, h, h}, Vec3{h, -h, h}});       // right
    face(m, {-1, 0, 0}, {Vec3{-h, -h, h}, Vec3{-h, h, h}, Vec3{-h, h, -h}, Vec3{-h, -h, -h}});  // left
    face(m, {0, 1, 0}, {Vec3{-h, h, -h}, Vec3{-h, h, h}, Vec3{h, h, h}, Vec3{h, h, -h}});       // top
    face(m, {0, -1, 0}, {Vec3{-h, -h, h}, Vec3{-h, -h, -h}, Vec3{h, -h, -h}, Vec3{h, -h, h}});  // bottom
    return m;
}

/// A disc at height y facing up (+1) or down (−1).
void disc(MeshData& m, float y, float facing) {
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, facing, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= k_segments; ++s) {
        float a = static_cast<float>(s) / k_segments * 2.0f * k_pi;
        float cx = std::cos(a), cz = -std::sin(a);
        m.vertices.push_back(
            {{0.5f * cx, y, 0.5f * cz}, {0, facing, 0}, {0.5f + 0.5f * cx, 0.5f - 0.5f * cz}});
    }
    for (int s = 0; s < k_segments; ++s) {
        std::uint32_t a = centre + 1 + static_cast<std::uint32_t>(s), b = a + 1;
        // The rim runs from +x towards −z, so (centre, a, b) faces up.
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, a, b});
        else
            m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

MeshData make_cylinder() {
    MeshData m;
    revolve(m, {{0.5f, 1.0f, 1.0f, 0.0f, 1.0f}, {0.5f, -1.0f, 1.0f, 0.0f, 0.0f}});
    disc(m, 1.0f, 1.0f);
    disc(m, -1.0f, -1.0f);
    return m;
}

MeshData make_plane() {
    MeshData m;
    const float h = 5.0f;
    face(m, {0, 1, 0}, {Vec3{-h, 0, -h}, Vec3{-h, 0, h}, Vec3{h, 0, h}, Vec3{h, 0, -h}});
    return m;
}

MeshData make_quad() {
    MeshData m;
    const float h = 0.5f;
    face(m, {0, 0, -1}, {Vec3{-h, -h, 0}, Vec3{-h, h, 0}, Vec3{h, h, 0}, Vec3{h, -h, 0}});
    return m;
}

MeshData build(PrimitiveMesh kind) {
    MeshData m;
    switch (kind) {
        case PrimitiveMesh::none:
            break;
        case PrimitiveMesh::sphere:
            m = make_sphere();
            break;
        case PrimitiveMesh::box:
            m = make_box();
            break;
        case PrimitiveMesh::capsule:
            m = make_capsule();
            break;
        case PrimitiveMesh::cylinder:
            m = make_cylinder();
            break;
        case PrimitiveMesh::plane:
            m = make_plane();
            break;
        case PrimitiveMesh::quad:
            m = make_quad();
            break;
    }
    m.compute_bounds();
    return m;
}

}  // namespace

void MeshData::compute_bounds() {
    if (vertices.empty()) {
        bounds_min = bounds_max = {};
        return;
    }
    bounds_min = bounds_max = vertices[0].position;
    for (const Vertex& v : vertices)
        for (int i = 0; i < 3; ++i) {
            bounds_min[i] = std::min(bounds_min[i], v.position[i]);
            bounds_max[i] = std::max(bounds_max[i], v.position[i]);
        }
}

const MeshData& primitive_mesh(PrimitiveMesh kind) {
    static std::array<MeshData, 7> cache;
    static std::array<bool, 7> built{};
    auto i = static_cast<std::size_t>(kind);
    if (!built[i]) {
        cache[i] = build(kind);
        built[i] = true;
    }
    return cache[i];
}

}  // namespace fr::render
