#pragma once
// NavMeshSurface: the navigation mesh of one environment.
//
// The surface builds its mesh when it wakes — when its object is first active, so an environment
// that stays hidden costs nothing — from the static geometry below it (on its object and its
// active descendants, or in the whole scene with collect "scene"):
//   - every NavMeshSource (boxes and meshes placed for navigation only), and
//   - with useColliders (default), every static solid BoxCollider and MeshCollider of the physics
//     module: enabled, not a trigger, with no RigidBody on its object or above it (bodies move,
//     so crates, lifts and the player are never part of the mesh). Spheres and capsules are
//     left out (they are props, not floors). A collider's box or triangles are used as the
//     physics module sees them (center, size or mesh, and the object's position, rotation and
//     lossy scale); walkable where their slope allows, like any source.
// Build() builds it again (after level geometry moved). Agents find their
// surface by their `surface` field, else the surface above them in the hierarchy, else the first
// active surface whose mesh lies under them.
// A build that fails (no geometry, nothing an agent can stand on) logs one error naming the object
// and leaves the surface without a mesh; agents on it then stand still.
//
// Level data: agentRadius (0.5 m), agentHeight (2 m), maxClimb (0.4 m), maxSlope (45°),
// cellSize (0.15 m), cellHeight (0.1 m), collect ("children" | "scene"), useColliders (true).
// Operation level data may call: Build.

#include <utility>

#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"
#include "platform/nav/nav_mesh.hpp"

namespace fr::nav {

enum class NavCollect { children, scene };

class NavMeshSurface : public Component {
  public:
    // Level data
    float agent_radius = 0.5f;
    float agent_height = 2.0f;
    float max_climb = 0.4f;
    float max_slope = 45.0f;
    float cell_size = 0.15f;
    float cell_height = 0.1f;
    NavCollect collect = NavCollect::children;
    bool use_colliders = true;

    static void describe(TypeInfo<NavMeshSurface>& t);

    void wake() override;
    void on_destroy() override;

    /// Builds the mesh from the current geometry; false (with an error logged) when it fails.
    bool build();
    const NavMesh& mesh() const { return mesh_; }
    bool has_mesh() const { return !mesh_.empty(); }
    /// NavMeshSources and colliders used by the last build.
    int source_count() const { return sources_; }
    int collider_count() const { return colliders_; }

  private:
    void op_build() { build(); }
    NavMesh mesh_;
    int sources_ = 0;
    int colliders_ = 0;
};

}  // namespace fr::nav

namespace fr {
template <>
struct EnumNames<nav::NavCollect> {
    static constexpr std::pair<nav::NavCollect, const char*> values[] = {
        {nav::NavCollect::children, "children"},
        {nav::NavCollect::scene, "scene"},
    };
};
}  // namespace fr
