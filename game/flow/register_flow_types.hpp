#pragma once
// Registers the level-flow component types (Game_Manager, Sound_Manager,
// Sound_Music_Vibrate_Manager) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_flow_types(TypeRegistry& registry);
}
