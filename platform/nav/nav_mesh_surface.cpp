/*
 * Turns scene content into one navigation mesh. build() gathers NavMeshSources and static
 * colliders into a NavGeometry, copies the level-data fields into NavBuildSettings and hands both
 * to mesh_. Waking registers the surface with the world's NavSystem before building; destruction
 * takes it out again, because the system keeps a plain pointer to it.
 */
#include "platform/nav/nav_mesh_surface.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/nav/nav_geometry.hpp"
#include "platform/nav/nav_mesh_source.hpp"
#include "platform/nav/nav_system.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::nav {

void NavMeshSurface::describe(TypeInfo<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agent_radius).min(0);
    t.field("agentHeight", &NavMeshSurface::agent_height).min(0.1);
    t.field("maxClimb", &NavMeshSurface::max_climb).min(0);
    t.field("maxSlope", &NavMeshSurface::max_slope).range(0, 89);
    t.field("cellSize", &NavMeshSurface::cell_size).min(0.02);
    t.field("cellHeight", &NavMeshSurface::cell_height).min(0.02);
    t.field("collect", &NavMeshSurface::collect);
    t.field("useColliders", &NavMeshSurface::use_colliders);
    // Level data reaches build() through op_build, which drops the bool result; a failed build
    // shows there only in the log.
    t.call("Build", &NavMeshSurface::op_build);
}

void NavMeshSurface::wake() {
    // Joins whatever the build's result: a surface whose build failed stays listed, and
    // NavSystem::surface_at passes over it while has_mesh() is false.
    NavSystem::of(world()).add_surface(*this);
    build();
}

void NavMeshSurface::on_destroy() {
    NavSystem::of(world()).remove_surface(*this);
}

namespace {

/// Static: no RigidBody (enabled) on the collider's object or above it. Asked of the components
/// themselves, not of the physics world: a surface builds while a scene wakes, before any body or
/// collider has joined the simulation.
bool is_static(const physics::Collider& c) {
    // Walks from the collider's own transform up to the root, so a collider on a child object
    // counts as moving when the body sits on its parent. A disabled body does not end the walk; an
    // enabled one further up still counts.
    for (const Transform* t = &c.object().transform(); t; t = t->parent())
        if (const auto* body = t->object().get_component<physics::RigidBody>(); body && body->enabled())
            return false;
    return true;
}

/// Adds the collider's shape when it is static, solid, enabled, and a box or a mesh.
bool add_collider(const physics::Collider& c, NavGeometry& geometry) {
    if (!c.enabled() || c.is_trigger() || !is_static(c)) return false;
    const Mat4 to_world = c.object().transform().local_to_world();
    if (const auto* box = dynamic_cast<const physics::BoxCollider*>(&c)) {
        geometry.add_box(to_world, box->center(), box->size(), true);
        return true;
    }
    // A mesh collider without a valid mesh adds nothing and, like a sphere, falls through to
    // false, so it stays out of the count.
    if (const auto* mesh = dynamic_cast<const physics::MeshCollider*>(&c); mesh && mesh->mesh_valid()) {
        // The collider's centre offsets its triangles (physics_world places the shape there).
        const Mat4 placed = to_world * Mat4::trs(mesh->center(), Quat::identity(), Vec3::one());
        geometry.add_mesh(placed, mesh->mesh_vertices(), mesh->mesh_indices(), true);
        return true;
    }
    return false;
}

}  // namespace

bool NavMeshSurface::build() {
    const bool whole_scene = collect == NavCollect::scene;
    std::vector<NavMeshSource*> sources = whole_scene ? world().find_components<NavMeshSource>()
                                                      : object().get_components_in_children<NavMeshSource>();
    NavGeometry geometry;
    for (const NavMeshSource* s : sources) s->append_to(geometry);
    // Counts the sources found, while colliders_ counts only those add_collider accepted: two
    // sources, a static floor box and a sphere give 2 and 1.
    sources_ = static_cast<int>(sources.size());
    // Reset outside the branch, so a rebuild with use_colliders off reports 0 and not the previous
    // count.
    colliders_ = 0;
    if (use_colliders) {
        std::vector<physics::Collider*> colliders =
            whole_scene ? world().find_components<physics::Collider>()
                        : object().get_components_in_children<physics::Collider>();
        for (const physics::Collider* c : colliders) colliders_ += add_collider(*c, geometry) ? 1 : 0;
    }
    NavBuildSettings settings;
    settings.agent_radius = agent_radius;
    settings.agent_height = agent_height;
    settings.max_climb = max_climb;
    settings.max_slope = max_slope;
    settings.cell_size = cell_size;
    settings.cell_height = cell_height;
    std::string error;
    if (mesh_.build(geometry, settings, error)) return true;
    log::error("nav: NavMeshSurface on '" + object().name() + "' (" + std::to_string(sources_) +
               " sources, " + std::to_string(colliders_) + " colliders): " + error);
    return false;
}

}  // namespace fr::nav
