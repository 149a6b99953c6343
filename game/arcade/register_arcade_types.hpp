#pragma once
// Registers the arcade component types (tap runners, the signal light, ragdolls, platforms and
// their level glue) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_arcade_types(TypeRegistry& registry);
}
