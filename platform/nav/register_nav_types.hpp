#pragma once
// Registers the nav module's component types with the level-data registry: NavMeshSource,
// NavMeshSurface, NavAgent.

namespace fr {
class TypeRegistry;
}

namespace fr::nav {
void register_nav_types(TypeRegistry& registry);
}
