/*
 * Ties each camera component class to a name string in the registry it is handed, with one add
 * call per type.
 */
#include "game/cameras/register_camera_types.hpp"

#include "game/cameras/camera_follow.hpp"
#include "game/cameras/cinema_camera.hpp"
#include "game/cameras/kmx_camera_orbit.hpp"
#include "game/cameras/offset_move.hpp"
#include "game/cameras/orbit_camera.hpp"
#include "game/cameras/orbit_drag_input.hpp"
#include "platform/core/type_info.hpp"

namespace fr::game {

void register_camera_types(TypeRegistry& registry) {
    // The string is independent of the template argument: renaming a class leaves its registered
    // name as it was.
    registry.add<OrbitCamera>("OrbitCamera");
    registry.add<CameraFollow>("CameraFollow");
    registry.add<KMX_CameraOrbit>("KMX_CameraOrbit");
    registry.add<OrbitDragInput>("OrbitDragInput");
    registry.add<Offset_Move>("Offset_Move");
    registry.add<CinemaCamera>("CinemaCamera");
}

}  // namespace fr::game
