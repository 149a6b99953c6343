#pragma once
// NavMeshSource: a piece of static level geometry that navigation meshes are built from — a
// floor, a ramp, a wall, an obstacle.
//
// The shape is a box (`size` around `center`, in the object's local space, so the object's
// position, rotation and scale place it) or a mesh (`vertices` in local space and `triangles`,
// three indices each, wound so that cross(b − a, c − a) points out of the walkable side). With
// `walkable` false the geometry only blocks: agents never stand on it. A NavMeshSurface gathers
// the sources below it when it builds; moving a source afterwards changes nothing until the
// surface is built again.
//
// Level data: shape ("box" | "mesh"), center, size, vertices, triangles, walkable.

#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"

namespace fr::nav {

class NavGeometry;

enum class NavSourceShape { box, mesh };

class NavMeshSource : public Component {
  public:
    // Level data
    NavSourceShape shape = NavSourceShape::box;
    Vec3 center;
    Vec3 size{1, 1, 1};
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
    bool walkable = true;

    static void describe(TypeInfo<NavMeshSource>& t);
    void validate() override;

    /// Adds this source's triangles, in world space, to `geometry`.
    void append_to(NavGeometry& geometry) const;
};

}  // namespace fr::nav

namespace fr {
template <>
struct EnumNames<nav::NavSourceShape> {
    static constexpr std::pair<nav::NavSourceShape, const char*> values[] = {
        {nav::NavSourceShape::box, "box"},
        {nav::NavSourceShape::mesh, "mesh"},
    };
};
}  // namespace fr
