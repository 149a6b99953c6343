#include "game/cameras/register_camera_types.hpp"

#include "game/cameras/orbit_camera.hpp"

namespace fr::game {

void register_camera_types(TypeRegistry& registry) { registry.add<OrbitCamera>("OrbitCamera"); }

}  // namespace fr::game
