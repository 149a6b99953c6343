#pragma once
// Registers the level-design glue component types (TargetScoreEvent, DepartureCounter,
// LevelStartEvent) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_levelkit_types(TypeRegistry& registry);
}
