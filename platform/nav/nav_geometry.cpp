#include "platform/nav/nav_geometry.hpp"

namespace fr::nav {

int NavGeometry::add_vertex(Vec3 v) {
    vertices_.push_back(v.x);
    vertices_.push_back(v.y);
    vertices_.push_back(v.z);
    return static_cast<int>(vertices_.size() / 3) - 1;
}

void NavGeometry::add_box(const Mat4& to_world, Vec3 center, Vec3 size, bool walkable) {
    const Vec3 h = size * 0.5f;
    int base = -1;
    // Corner i has x, y, z signs from bits 0, 1, 2.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                   center.z + ((i & 4) ? h.z : -h.z)};
        int index = add_vertex(to_world.transform_point(local));
        if (i == 0) base = index;
    }
    // Each face as two triangles wound so that cross(b − a, c − a) points out of the box.
    static constexpr int k_faces[6][4] = {
        {2, 6, 7, 3},  // +y (top)
        {0, 1, 5, 4},  // −y
        {1, 3, 7, 5},  // +x
        {0, 4, 6, 2},  // −x
        {4, 5, 7, 6},  // +z
        {0, 2, 3, 1},  // −z
    };
    for (const auto& f : k_faces) {
        const int tris[2][3] = {{f[0], f[1], f[2]}, {f[0], f[2], f[3]}};
        for (const auto& t : tris) {
            for (int k : t) triangles_.push_back(base + k);
            walkable_.push_back(walkable ? 1 : 0);
        }
    }
}

void NavGeometry::add_mesh(const Mat4& to_world, std::span<const Vec3> vertices,
                           std::span<const int> triangles, bool walkable) {
    const int base = static_cast<int>(vertices_.size() / 3);
    for (Vec3 v : vertices) add_vertex(to_world.transform_point(v));
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        for (std::size_t k = 0; k < 3; ++k) triangles_.push_back(base + triangles[i + k]);
        walkable_.push_back(walkable ? 1 : 0);
    }
}

void NavGeometry::clear() {
    vertices_.clear();
    triangles_.clear();
    walkable_.clear();
}

}  // namespace fr::nav
