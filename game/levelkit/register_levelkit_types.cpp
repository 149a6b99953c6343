/*
 * Puts the three level-glue components into the level-data registry, each under the text name
 * given beside it.
 */
#include "game/levelkit/register_levelkit_types.hpp"

#include "game/levelkit/level_glue.hpp"

namespace fr::game {

void register_levelkit_types(TypeRegistry& registry) {
    registry.add<TargetScoreEvent>("TargetScoreEvent");
    registry.add<DepartureCounter>("DepartureCounter");
    registry.add<LevelStartEvent>("LevelStartEvent");
}

}  // namespace fr::game
