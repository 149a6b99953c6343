#pragma once
// NavGeometry: the static level geometry a navigation mesh is built from — world-space triangles,
// each walkable or not.
//
// Walkable triangles are walked on where their slope allows (a triangle counts as facing up when
// cross(b − a, c − a) points up); non-walkable ones only block (obstacles, walls that must never
// become floor, whatever their top looks like). Boxes are added with their six faces facing out,
// so their tops are floors and their sides walls. Units: metres, world axes.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"

namespace fr::nav {

class NavGeometry {
  public:
    /// A box of `size` around `center`, both in the local space that `to_world` maps to the world.
    void add_box(const Mat4& to_world, Vec3 center, Vec3 size, bool walkable);
    /// Triangles (three indices each) over `vertices` in local space.
    void add_mesh(const Mat4& to_world, std::span<const Vec3> vertices, std::span<const int> triangles,
                  bool walkable);
    void clear();

    bool empty() const { return triangles_.empty(); }
    int triangle_count() const { return static_cast<int>(triangles_.size() / 3); }
    std::span<const float> vertices() const { return vertices_; }  // x, y, z per vertex
    std::span<const int> triangles() const { return triangles_; }
    std::span<const std::uint8_t> walkable() const { return walkable_; }  // one per triangle

  private:
    int add_vertex(Vec3 v);
    std::vector<float> vertices_;
    std::vector<int> triangles_;
    std::vector<std::uint8_t> walkable_;
};

}  // namespace fr::nav
