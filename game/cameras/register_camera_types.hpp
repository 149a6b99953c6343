#pragma once
// Registers the camera component types (OrbitCamera, CameraFollow, KMX_CameraOrbit and its
// OrbitDragInput, Offset_Move, CinemaCamera) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_camera_types(TypeRegistry& registry);
}
