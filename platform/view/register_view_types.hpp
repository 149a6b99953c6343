#pragma once
// Registers the view module's component types (the camera) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::view {
void register_view_types(TypeRegistry& registry);
}
