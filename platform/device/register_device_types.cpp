/*
 * Makes the haptics component available to the type registry as "Haptics".
 */
#include "platform/device/register_device_types.hpp"

#include "platform/device/haptics.hpp"

namespace fr::device {

void register_device_types(TypeRegistry& registry) {
    registry.add<Haptics>("Haptics");
}

}  // namespace fr::device
