#pragma once
// Registers the camera component types (OrbitCamera) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_camera_types(TypeRegistry& registry);
}
