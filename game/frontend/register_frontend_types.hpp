#pragma once
// Registers the front-end component types (GameManager, the coin counter; RateUS_Share;
// GIF_Animation, TogglesCheck, UIState, InputSystemWarning) with the level-data
// registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_frontend_types(TypeRegistry& registry);
}
