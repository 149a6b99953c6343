#pragma once
// Registers the render module's component types with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::render {
void register_render_types(TypeRegistry& registry);
}
