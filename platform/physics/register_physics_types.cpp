/*
 * Adds the physics material, rigid body, collider and joint types to the given registry, each
 * under a string equal to its class name; renaming a class therefore does not change the name it
 * is registered under.
 */
#include "platform/physics/register_physics_types.hpp"

#include "platform/physics/joint.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_material.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::physics {

void register_physics_types(TypeRegistry& registry) {
    registry.add<PhysicsMaterial>("PhysicsMaterial");
    registry.add<RigidBody>("RigidBody");
    registry.add<SphereCollider>("SphereCollider");
    registry.add<BoxCollider>("BoxCollider");
    registry.add<CapsuleCollider>("CapsuleCollider");
    registry.add<MeshCollider>("MeshCollider");
    registry.add<HingeJoint>("HingeJoint");
    registry.add<ConeTwistJoint>("ConeTwistJoint");
}

}  // namespace fr::physics
