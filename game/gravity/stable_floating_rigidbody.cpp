/*
 * Moves a floating body by custom gravity, with drag and lift worked out separately for each probe
 * point. The trigger callbacks write depths into submergence, and the next physics_step that is
 * not skipped by the rest check spends them and sets them back to 0. In the other direction, the
 * step stores the gravity it sampled, which gives EvaluateSubmergence its ray direction. Both
 * sides match the depth list to the probe list before indexing it.
 */
#include "game/gravity/stable_floating_rigidbody.hpp"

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

namespace {
constexpr float k_safe_probe_radius = 0.01f;
}

void StableFloatingRigidbody::describe(TypeInfo<StableFloatingRigidbody>& t) {
    using S = StableFloatingRigidbody;
    t.field("floatToSleep", &S::floatToSleep);
    t.field("safeFloating", &S::safeFloating);
    t.field("submergenceOffset", &S::submergenceOffset);
    // EvaluateSubmergence divides by this range, so it has to stay above 0.
    t.field("submergenceRange", &S::submergenceRange).min(0.1);
    t.field("buoyancy", &S::buoyancy).min(0);
    t.field("buoyancyOffsets", &S::buoyancyOffsets);
    t.field("waterDrag", &S::waterDrag).range(0, 10);
    t.field("waterMask", &S::waterMask);
    t.state("body", &S::body);
    t.state("floatDelay", &S::floatDelay);
    t.state("submergence", &S::submergence);
    t.state("gravity", &S::gravity);
}

void StableFloatingRigidbody::validate() {
    // Resizing keeps the depths already measured for the remaining probes, whereas wake clears
    // them all.
    submergence.resize(buoyancyOffsets.size(), 0.0f);
}

void StableFloatingRigidbody::wake() {
    submergence.assign(buoyancyOffsets.size(), 0.0f);
    body = Ref<physics::RigidBody>(get_component<physics::RigidBody>());
    if (!body) {
        log::warning("StableFloatingRigidbody on '" + object().name() +
                     "' has no RigidBody on its object; it moves nothing");
        // body stays null here, which the step and both trigger callbacks test before doing
        // anything.
        return;
    }
    // Otherwise the engine's global gravity would be added to the custom one.
    body->set_use_gravity(false);
}

void StableFloatingRigidbody::physics_step() {
    if (!body) return;
    physics::RigidBody& b = *body;
    const float step = time().fixed_delta();
    // A resting step leaves before gravity is sampled, so gravity and the measured depths keep
    // their last values.
    if (floatToSleep && rests(b, floatDelay, step)) return;

    gravity = CustomGravity::GetGravity(b.position());
    // Probes added by code after the last validate() get their values here, never read past the end.
    if (submergence.size() != buoyancyOffsets.size()) submergence.resize(buoyancyOffsets.size(), 0.0f);
    const std::size_t n = buoyancyOffsets.size();
    if (n > 0) {
        // The step length is already folded in, hence the 1.0f passed as step below. With
        // waterDrag 1, a 0.02 s step and 4 probes this is 0.005: each full probe multiplies the
        // velocity by 0.995, all four by about 0.98.
        const float drag_factor = waterDrag * step / static_cast<float>(n);
        const float buoyancy_factor = -buoyancy / static_cast<float>(n);
        const Transform& t = transform();
        for (std::size_t i = 0; i < n; ++i) {
            const float s = submergence[i];
            // A negative depth would turn drag into a speed-up and lift into a downward push. The
            // negated test also skips NaN.
            if (!(s > 0)) continue;
            const float drag = water_drag_factor(drag_factor, s, 1.0f);
            b.set_velocity(b.velocity() * drag);
            b.set_angular_velocity(b.angular_velocity() * drag);
            // The factor is negative, so this acts against gravity. With buoyancy 1 and 4 probes
            // at depth 1, the four shares of -0.25 add up to exactly cancel gravity.
            b.add_force_at_position(gravity * (buoyancy_factor * s), t.transform_point(buoyancyOffsets[i]),
                                    physics::ForceMode::acceleration);
            // Spent once: without a new measurement the probe gives no lift in the next step.
            submergence[i] = 0;
        }
    }
    b.add_force(gravity, physics::ForceMode::acceleration);
}

void StableFloatingRigidbody::on_trigger_enter(physics::Collider& other) {
    if (body && waterMask.contains(other.object().layer())) EvaluateSubmergence();
}

void StableFloatingRigidbody::on_trigger_stay(physics::Collider& other) {
    if (body && !body->is_sleeping() && waterMask.contains(other.object().layer())) EvaluateSubmergence();
}

// Measures all probes against the whole water mask, whichever collider caused the call, so
// overlapping volumes repeat the measurement instead of adding to it.
void StableFloatingRigidbody::EvaluateSubmergence() {
    if (submergence.size() != buoyancyOffsets.size()) submergence.resize(buoyancyOffsets.size(), 0.0f);
    const Vec3 down = probe_down(gravity);
    const Vec3 lift = down * -submergenceOffset;
    auto& physics = world().system<physics::PhysicsWorld>();
    const Transform& t = transform();
    for (std::size_t i = 0; i < buoyancyOffsets.size(); ++i) {
        const Vec3 start = t.transform_point(buoyancyOffsets[i]) + lift;
        physics::RaycastHit hit;
        // With a range of 1, a hit at 0.25 gives 0.75, while one at 1.5 gives -0.5, which the step
        // ignores.
        if (physics.raycast(start, down, hit, submergenceRange + 1, waterMask,
                            physics::QueryTriggers::collide))
            submergence[i] = 1 - hit.distance / submergenceRange;
        else if (!safeFloating ||
                 physics.check_sphere(start, k_safe_probe_radius, waterMask, physics::QueryTriggers::collide))
            submergence[i] = 1;
    }
}

}  // namespace fr::game
