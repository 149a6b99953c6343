/*
 * Binds each rolling-body component class to the type name the level-data registry knows it by, so
 * these strings must match the names in the level data.
 */
#include "game/player/register_player_types.hpp"

#include "game/player/move.hpp"
#include "game/player/moving_sphere.hpp"
#include "game/player/rotation.hpp"
#include "game/player/track_fruit_collect.hpp"

namespace fr::game {

void register_player_types(TypeRegistry& registry) {
    registry.add<MovingSphere>("MovingSphere");
    registry.add<Move>("Move");
    registry.add<Track_Fruit_Collect>("Track_Fruit_Collect");
    registry.add<Rotation>("Rotation");
}

}  // namespace fr::game
