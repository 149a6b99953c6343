/*
 * Trails a moving rigid body from physics_step, which does nothing until following is switched on.
 * Each step reads the body's position and velocity, has desired_position turn them into a goal
 * point, then moves the camera part of the way there. heading links the two methods:
 * desired_position refreshes it, so it must run before the final slerp reads it.
 */
#include "game/cameras/camera_follow.hpp"

#include "platform/core/log.hpp"
#include "platform/core/time.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

void CameraFollow::describe(TypeInfo<CameraFollow>& t) {
    using C = CameraFollow;
    t.field("target", &C::target);
    t.field("followSpeed", &C::followSpeed);
    t.field("rotationSpeed", &C::rotationSpeed);
    t.field("distance", &C::distance);
    t.field("height", &C::height);
    t.state("CanFollow", &C::CanFollow);
    t.state("heading", &C::heading);
}

Vec3 CameraFollow::desired_position(Vec3 position, Vec3 velocity) {
    const float speed = velocity.length();
    // At rest the look rotation of a zero vector would snap to the world's +z: keep the last one.
    if (velocity.sqr_length() > 1e-10f) heading = look_rotation(velocity, Vec3::up());
    // With height 2, distance 6 and speed 9 the local offset is (0, 5, -9).
    const Vec3 offset = heading * Vec3{0, height + speed / 3, -distance - speed / 3};
    return position + velocity * time().fixed_delta() + offset;
}

void CameraFollow::physics_step() {
    if (!can_follow_) return;
    SceneObject* followed = target.get();
    physics::RigidBody* body = followed ? followed->get_component<physics::RigidBody>() : nullptr;
    if (!body) {
        // warned_ is never cleared, so a target lost again later stays silent.
        if (!warned_) {
            warned_ = true;
            log::error("CameraFollow on '" + object().name() + "' needs a target with a RigidBody");
        }
        return;
    }
    const float dt = time().fixed_delta();
    const Vec3 position = followed->transform().position();
    const Vec3 desired = desired_position(position, body->velocity());

    Transform& camera = transform();
    // Must precede the move: the aim is taken from the old position and read back as looking.
    camera.look_at(position);
    const Quat looking = camera.rotation();
    const Vec3 current = camera.position();
    // At followSpeed 5 and a 0.02 s step this closes a tenth of the gap; the clamp stops rates
    // above 50 from overshooting.
    const Vec3 next = current + (desired - current) * clamp(followSpeed * dt, 0.0f, 1.0f);
    camera.set_position_and_rotation(next, slerp(looking, heading, clamp(rotationSpeed * dt, 0.0f, 1.0f)));
}

}  // namespace fr::game
