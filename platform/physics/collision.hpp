#pragma once
// Contacts as components receive them: Collision and ContactPoint.
//
// After every physics step the PhysicsWorld tells both objects of every touching pair of
// colliders what happened in that step: collision enter / stay / exit for solid pairs, trigger
// enter / stay / exit when either collider is a trigger (Component::on_collision_* and
// on_trigger_*). A Collision is seen from the receiving side: `collider` is the OTHER collider,
// `rigidbody` the other's rigid body (nullptr for static geometry), and every contact normal
// points towards the receiving object. Contact points come in the engine's order (at most four
// per pair); an exit carries none.
//
// Lifetime: a Collision and its contact points live only for the duration of the callback (they
// sit in buffers the world reuses every step, so reporting allocates nothing). Keep Refs to the
// colliders or bodies if they are needed later.

#include <cstddef>
#include <span>

#include "platform/math/vec.hpp"

namespace fr {
class SceneObject;
class Transform;
}  // namespace fr

namespace fr::physics {

class Collider;
class RigidBody;

struct ContactPoint {
    Vec3 point;            ///< world point midway between the two surfaces
    Vec3 normal;           ///< unit normal pointing towards the receiving object
    float separation = 0;  ///< metres; negative while the shapes overlap
    Collider* this_collider = nullptr;
    Collider* other_collider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;       ///< the other collider
    RigidBody* rigidbody = nullptr;     ///< the other collider's rigid body; nullptr for static geometry
    Collider* this_collider = nullptr;  ///< the receiving side's collider
    /// Velocity of the other body minus the receiving body's (metres per second, zero for two
    /// static sides).
    Vec3 relative_velocity;
    /// Total impulse the solver applied in this step along the normals, towards the receiver
    /// (newton seconds).
    Vec3 impulse;
    std::span<const ContactPoint> contacts;

    /// The other collider's object.
    SceneObject& object() const;
    Transform& transform() const;
    int contact_count() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& contact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

}  // namespace fr::physics
