#pragma once
// Registers the custom-gravity component types (GravitySource, GravityPlane, GravitySphere,
// GravityBox, GravityController) and the gravity-driven bodies (CustomGravityRigidbody,
// StableFloatingRigidbody) with the level-data registry.

namespace fr {
class TypeRegistry;
}

namespace fr::game {
void register_gravity_types(TypeRegistry& registry);
}
