/*
 * Adds five component types to the registry passed in by reference, each under a string key
 * spelled exactly like its class, so renaming a class alone leaves its registered key unchanged.
 */
#include "game/props/register_props_types.hpp"

#include "game/props/acceleration_zone.hpp"
#include "game/props/automatic_slider.hpp"
#include "game/props/detection_zone.hpp"
#include "game/props/material_selector.hpp"
#include "game/props/position_interpolator.hpp"

namespace fr::game {

void register_props_types(TypeRegistry& registry) {
    registry.add<AccelerationZone>("AccelerationZone");
    registry.add<DetectionZone>("DetectionZone");
    registry.add<AutomaticSlider>("AutomaticSlider");
    registry.add<PositionInterpolator>("PositionInterpolator");
    registry.add<MaterialSelector>("MaterialSelector");
}

}  // namespace fr::game
