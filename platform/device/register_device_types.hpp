#pragma once
// Registers the device module's component types (the Haptics service) with the level-data
// registry.

namespace fr {
class TypeRegistry;
}

namespace fr::device {
void register_device_types(TypeRegistry& registry);
}
