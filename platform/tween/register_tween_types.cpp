/*
 * Adds TweenAnimation to the registry under the name level data uses.
 */
#include "platform/tween/register_tween_types.hpp"

#include "platform/tween/tween_animation.hpp"

namespace fr::tween {

void register_tween_types(TypeRegistry& registry) {
    registry.add<TweenAnimation>("TweenAnimation");
}

}  // namespace fr::tween
