#include "game/player/register_player_types.hpp"

#include "game/player/moving_sphere.hpp"

namespace fr::game {

void register_player_types(TypeRegistry& registry) { registry.add<MovingSphere>("MovingSphere"); }

}  // namespace fr::game
