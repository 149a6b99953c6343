#include "platform/nav/nav_mesh_surface.hpp"

#include <algorithm>

#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/nav/nav_geometry.hpp"
#include "platform/nav/nav_mesh_source.hpp"
#include "platform/nav/nav_system.hpp"

namespace fr::nav {

void NavMeshSurface::describe(TypeInfo<NavMeshSurface>& t) {
    t.field("agentRadius", &NavMeshSurface::agent_radius);
    t.field("agentHeight", &NavMeshSurface::agent_height);
    t.field("maxClimb", &NavMeshSurface::max_climb);
    t.field("maxSlope", &NavMeshSurface::max_slope);
    t.field("cellSize", &NavMeshSurface::cell_size);
    t.field("cellHeight", &NavMeshSurface::cell_height);
    t.field("collect", &NavMeshSurface::collect);
    t.call("Build", &NavMeshSurface::op_build);
}

void NavMeshSurface::validate() {
    agent_radius = std::max(agent_radius, 0.0f);
    agent_height = std::max(agent_height, 0.1f);
    max_climb = std::max(max_climb, 0.0f);
    max_slope = std::clamp(max_slope, 0.0f, 89.0f);
    cell_size = std::max(cell_size, 0.02f);
    cell_height = std::max(cell_height, 0.02f);
}

void NavMeshSurface::wake() {
    NavSystem::of(world()).add_surface(*this);
    build();
}

void NavMeshSurface::on_destroy() { NavSystem::of(world()).remove_surface(*this); }

bool NavMeshSurface::build() {
    std::vector<NavMeshSource*> sources =
        collect == NavCollect::scene ? world().find_components<NavMeshSource>() : object().get_components_in_children<NavMeshSource>();
    NavGeometry geometry;
    for (const NavMeshSource* s : sources) s->append_to(geometry);
    sources_ = static_cast<int>(sources.size());
    NavBuildSettings settings;
    settings.agent_radius = agent_radius;
    settings.agent_height = agent_height;
    settings.max_climb = max_climb;
    settings.max_slope = max_slope;
    settings.cell_size = cell_size;
    settings.cell_height = cell_height;
    std::string error;
    if (mesh_.build(geometry, settings, error)) return true;
    log::error("nav: NavMeshSurface on '" + object().name() + "' (" + std::to_string(sources_) + " sources): " + error);
    return false;
}

}  // namespace fr::nav
