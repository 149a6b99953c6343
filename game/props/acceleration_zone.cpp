/*
 * Raises a body's speed along the zone's up axis and leaves faster bodies alone. Both trigger
 * callbacks feed the same step, which rotates the velocity into the zone's axes, changes y alone
 * and rotates it back.
 */
#include "game/props/acceleration_zone.hpp"

#include "game/player/moving_sphere.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

void AccelerationZone::describe(TypeInfo<AccelerationZone>& t) {
    t.field("acceleration", &AccelerationZone::acceleration).min(0);
    t.field("speed", &AccelerationZone::speed).min(0);
}

void AccelerationZone::on_trigger_enter(physics::Collider& other) {
    if (physics::RigidBody* body = other.attached_rigidbody()) Accelerate(*body);
}

void AccelerationZone::on_trigger_stay(physics::Collider& other) {
    if (physics::RigidBody* body = other.attached_rigidbody()) Accelerate(*body);
}

void AccelerationZone::Accelerate(physics::RigidBody& body) {
    const Quat rotation = transform().rotation();
    Vec3 v = rotation.inverse() * body.velocity();
    if (v.y >= speed) return;
    // With acceleration 10 and a 0.02 s step the limit is 0.2 per call: 3 becomes 3.2, while 9.9
    // stops at a target of 10.
    if (acceleration > 0)
        v.y = move_towards(v.y, speed, acceleration * time().fixed_delta());
    else
        v.y = speed;
    body.set_velocity(rotation * v);
    if (MovingSphere* sphere = body.object().get_component<MovingSphere>()) sphere->PreventSnapToGround();
}

}  // namespace fr::game
