#pragma once
// Registers the tween module's component types with the level-data registry: TweenAnimation.

namespace fr {
class TypeRegistry;
}

namespace fr::tween {
void register_tween_types(TypeRegistry& registry);
}
