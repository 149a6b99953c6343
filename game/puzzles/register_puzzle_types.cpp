#include "game/puzzles/register_puzzle_types.hpp"

#include "game/puzzles/level_markers.hpp"

namespace fr::game {

void register_puzzle_types(TypeRegistry& registry) {
    registry.add<Check_Point_Effect_ON>("Check_Point_Effect_ON");
    registry.add<Finish_Line_Script>("Finish_Line_Script");
    registry.add<Tutorial_Fruit_IMG>("Tutorial_Fruit_IMG");
}

}  // namespace fr::game
