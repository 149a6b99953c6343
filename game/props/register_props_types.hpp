#pragma once
// Registers the zones and animated props (AccelerationZone, DetectionZone, AutomaticSlider,
// PositionInterpolator, MaterialSelector) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_props_types(TypeRegistry& registry);
}
