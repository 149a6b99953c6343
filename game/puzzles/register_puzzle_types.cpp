/*
 * Ties six component classes to the text names under which the registry knows them. The strings
 * are literals spelled like the classes, so renaming a class does not change the name that
 * existing level data uses.
 */
#include "game/puzzles/register_puzzle_types.hpp"

#include "game/puzzles/animal_move_manager.hpp"
#include "game/puzzles/elevator_move_manager.hpp"
#include "game/puzzles/level_markers.hpp"
#include "game/puzzles/lift_click_chk.hpp"

namespace fr::game {

void register_puzzle_types(TypeRegistry& registry) {
    registry.add<Check_Point_Effect_ON>("Check_Point_Effect_ON");
    registry.add<Finish_Line_Script>("Finish_Line_Script");
    registry.add<Tutorial_Fruit_IMG>("Tutorial_Fruit_IMG");
    registry.add<Animal_Move_Manager>("Animal_Move_Manager");
    registry.add<Elevator_Move_Manager>("Elevator_Move_Manager");
    registry.add<Lift_Click_CHK>("Lift_Click_CHK");
}

}  // namespace fr::game
