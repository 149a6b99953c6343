#pragma once
// Registers the tap-puzzle and level-marker component types (Check_Point_Effect_ON,
// Finish_Line_Script, Tutorial_Fruit_IMG, Animal_Move_Manager, Elevator_Move_Manager,
// Lift_Click_CHK) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_puzzle_types(TypeRegistry& registry);
}
