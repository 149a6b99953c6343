#pragma once
// Registers the physics module's component types with the level-data registry: RigidBody,
// SphereCollider, BoxCollider, CapsuleCollider, MeshCollider, PhysicsMaterial.

namespace fr {
class TypeRegistry;
}

namespace fr::physics {
void register_physics_types(TypeRegistry& registry);
}
