/*
 * Gives the registry each nav component class with its level-data name; levels that use these
 * types depend on the spelling.
 */
#include "platform/nav/register_nav_types.hpp"

#include "platform/nav/nav_agent.hpp"
#include "platform/nav/nav_mesh_source.hpp"
#include "platform/nav/nav_mesh_surface.hpp"

namespace fr::nav {

void register_nav_types(TypeRegistry& registry) {
    registry.add<NavMeshSource>("NavMeshSource");
    registry.add<NavMeshSurface>("NavMeshSurface");
    registry.add<NavAgent>("NavAgent");
}

}  // namespace fr::nav
