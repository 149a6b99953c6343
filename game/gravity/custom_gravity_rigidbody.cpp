/*
 * Gives one rigid body the summed pull of the listed gravity sources, with drag and buoyancy while
 * it is in water. Trigger callbacks measure the depth into submergence; the next full physics_step
 * uses it and clears it, so a body that gets no further callback counts as dry. The gravity stored
 * by one step also sets the direction of later depth probes.
 */
#include "game/gravity/custom_gravity_rigidbody.hpp"

#include "game/gravity/custom_gravity.hpp"
#include "game/gravity/floating_body_rules.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics_world.hpp"

namespace fr::game {

void CustomGravityRigidbody::describe(TypeInfo<CustomGravityRigidbody>& t) {
    using C = CustomGravityRigidbody;
    t.field("floatToSleep", &C::floatToSleep);
    t.field("submergenceOffset", &C::submergenceOffset);
    // The lower bound keeps the divisor in EvaluateSubmergence away from zero.
    t.field("submergenceRange", &C::submergenceRange).min(0.1);
    t.field("buoyancy", &C::buoyancy).min(0);
    t.field("waterDrag", &C::waterDrag).range(0, 10);
    t.field("waterMask", &C::waterMask);
    t.field("buoyancyOffset", &C::buoyancyOffset);
    t.state("submergence", &C::submergence);
    t.state("gravity", &C::gravity);
    t.state("body", &C::body);
    t.state("floatDelay", &C::floatDelay);
}

void CustomGravityRigidbody::wake() {
    body = Ref<physics::RigidBody>(get_component<physics::RigidBody>());
    if (!body) {
        log::warning("CustomGravityRigidbody on '" + object().name() +
                     "' has no RigidBody on its object; it moves nothing");
        return;
    }
    // Left on, the engine's own gravity would be added to the pull applied in physics_step.
    body->set_use_gravity(false);
}

void CustomGravityRigidbody::physics_step() {
    if (!body) return;
    physics::RigidBody& b = *body;
    const float step = time().fixed_delta();
    // Ends the step before any force is added, so nothing pushes a body that is meant to settle;
    // gravity and submergence keep their last values.
    if (floatToSleep && rests(b, floatDelay, step)) return;

    gravity = CustomGravity::GetGravity(b.position());
    if (submergence > 0) {
        const float drag = water_drag_factor(waterDrag, submergence, step);
        b.set_velocity(b.velocity() * drag);
        b.set_angular_velocity(b.angular_velocity() * drag);
        // With buoyancy 1 and submergence 1 this cancels the pull added below; at submergence 0.5
        // half of it remains. Both use acceleration mode, so the balance does not depend on mass.
        b.add_force_at_position(gravity * (-buoyancy * submergence),
                                transform().transform_point(buoyancyOffset),
                                physics::ForceMode::acceleration);
        submergence = 0;
    }
    b.add_force(gravity, physics::ForceMode::acceleration);
}

void CustomGravityRigidbody::on_trigger_enter(physics::Collider& other) {
    if (body && waterMask.contains(other.object().layer())) EvaluateSubmergence();
}

void CustomGravityRigidbody::on_trigger_stay(physics::Collider& other) {
    if (body && !body->is_sleeping() && waterMask.contains(other.object().layer())) EvaluateSubmergence();
}

void CustomGravityRigidbody::EvaluateSubmergence() {
    const Vec3 down = probe_down(gravity);
    const Vec3 start = body->position() - down * submergenceOffset;
    physics::RaycastHit hit;
    auto& physics = world().system<physics::PhysicsWorld>();
    // The ray starts submergenceOffset above the body. With range 1, a hit at 0.25 gives 0.75. It
    // reaches 1 past the range, so a hit at 1.2 gives -0.2, which physics_step treats as dry. No
    // hit counts as fully under.
    if (physics.raycast(start, down, hit, submergenceRange + 1, waterMask, physics::QueryTriggers::collide))
        submergence = 1 - hit.distance / submergenceRange;
    else
        submergence = 1;
}

}  // namespace fr::game
