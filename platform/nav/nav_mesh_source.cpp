/*
 * Makes one object's box or triangle list available to mesh building. describe() ties the level
 * data names to the fields, validate() trims or empties a faulty mesh, and append_to() places the
 * shape in the world, relying on indices that validate() has checked.
 */
#include "platform/nav/nav_mesh_source.hpp"

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/nav/nav_geometry.hpp"

namespace fr::nav {

void NavMeshSource::describe(TypeInfo<NavMeshSource>& t) {
    t.field("shape", &NavMeshSource::shape);
    t.field("center", &NavMeshSource::center);
    t.field("size", &NavMeshSource::size);
    t.field("vertices", &NavMeshSource::vertices);
    t.field("triangles", &NavMeshSource::triangles);
    t.field("walkable", &NavMeshSource::walkable);
}

void NavMeshSource::validate() {
    // A box never reads `vertices` or `triangles`, so their content does not matter.
    if (shape != NavSourceShape::mesh) return;
    // Level data faults that would otherwise read outside the vertex list.
    if (triangles.size() % 3 != 0) {
        log::warning("nav: NavMeshSource on '" + object().name() + "' has " +
                     std::to_string(triangles.size()) +
                     " triangle indices, not a multiple of 3; the last are ignored");
        // Trimming comes before the range check: 8 indices become 6, and a bad one among the last
        // two no longer costs the whole mesh.
        triangles.resize(triangles.size() - triangles.size() % 3);
    }
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= static_cast<int>(vertices.size())) {
            log::warning("nav: NavMeshSource on '" + object().name() + "': triangle index " +
                         std::to_string(triangles[i]) + " names no vertex (there are " +
                         std::to_string(vertices.size()) + "); the mesh is ignored");
            // NavGeometry::add_mesh copies indices unchecked; with the list empty this source adds
            // no triangles.
            triangles.clear();
            return;
        }
}

void NavMeshSource::append_to(NavGeometry& geometry) const {
    const Mat4 to_world = object().transform().local_to_world();
    if (shape == NavSourceShape::box)
        geometry.add_box(to_world, center, size, walkable);
    else
        geometry.add_mesh(to_world, vertices, triangles, walkable);
}

}  // namespace fr::nav
