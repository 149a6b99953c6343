/*
 * Binds seven front-end component classes to the string names under which the type registry will
 * know them, in one pass over the registry that the caller supplies; it keeps no state of its own.
 */
#include "game/frontend/register_frontend_types.hpp"

#include "game/frontend/coin_counter.hpp"
#include "game/frontend/interface_behaviours.hpp"
#include "game/frontend/rate_share.hpp"
#include "game/frontend/settings_screen.hpp"

namespace fr::game {

void register_frontend_types(TypeRegistry& registry) {
    registry.add<GameManager>("GameManager");
    registry.add<RateUS_Share>("RateUS_Share");
    registry.add<GIF_Animation>("GIF_Animation");
    registry.add<TogglesCheck>("TogglesCheck");
    registry.add<UIState>("UIState");
    registry.add<InputSystemWarning>("InputSystemWarning");
    registry.add<Settings_Screen>("Settings_Screen");
}

}  // namespace fr::game
