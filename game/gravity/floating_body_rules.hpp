#pragma once
// The rules CustomGravityRigidbody and StableFloatingRigidbody share: the rest check, the water
// probe's direction and the water drag factor. Plain functions of their inputs, no state.

#include <algorithm>

#include "platform/math/vec.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

/// Squared speed (m²/s²) below which a body counts as nearly still.
inline constexpr float k_rest_speed_sqr = 0.0001f;
/// Seconds of stillness after which a body gets no more gravity, so the engine can put it to sleep.
inline constexpr float k_rest_delay = 1.0f;

/// The rest check of one physics step (only called with floatToSleep on). Returns true when the
/// body rests and this step applies nothing: it sleeps (the delay starts again at 0), or it has
/// been nearly still for k_rest_delay seconds or more. Otherwise false, the delay counting up
/// while the body is nearly still and back at 0 once it moves.
inline bool rests(const physics::RigidBody& body, float& floatDelay, float step_seconds) {
    if (body.is_sleeping()) {
        floatDelay = 0;
        return true;
    }
    if (body.velocity().sqr_length() < k_rest_speed_sqr) {
        floatDelay += step_seconds;
        return floatDelay >= k_rest_delay;
    }
    floatDelay = 0;
    return false;
}

/// The direction a water probe looks: gravity normalised, or (0, 0, 0) when its length is
/// 0.00001 or less (no gravity sampled yet, or none in reach).
inline Vec3 probe_down(Vec3 gravity) {
    const float length = gravity.length();
    return length > 0.00001f ? gravity / length : Vec3{};
}

/// The factor velocities are multiplied by in one step: 1 − drag × submergence × step, never
/// below 0 (a body in very thick water stops dead rather than turning round).
inline float water_drag_factor(float drag_per_second, float submergence, float step_seconds) {
    return std::max(1.0f - drag_per_second * submergence * step_seconds, 0.0f);
}

}  // namespace fr::game
