/*
 * Makes the camera component available to level data under the name "Camera".
 */
#include "platform/view/register_view_types.hpp"

#include "platform/core/type_registry.hpp"
#include "platform/view/camera.hpp"

namespace fr::view {

void register_view_types(TypeRegistry& registry) {
    registry.add<Camera>("Camera");
}

}  // namespace fr::view
