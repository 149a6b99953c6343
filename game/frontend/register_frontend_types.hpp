#pragma once
// Registers the front-end component types (GameManager, the coin counter) with the level-data
// registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_frontend_types(TypeRegistry& registry);
}
