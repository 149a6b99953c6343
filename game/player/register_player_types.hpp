#pragma once
// Registers the rolling-body component types (MovingSphere and its pickups Track_Fruit_Collect
// and Rotation) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_player_types(TypeRegistry& registry);
}
